#include "rhythm/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ecg {
namespace {

constexpr WaveProfile Smooth = WaveProfile::Smooth;

// {at, amplitude (mV), rise, fall}, seconds from the onset.
constexpr Wave kSinusP[] = {{0.050, 0.16, 0.050, 0.050, Smooth}};
constexpr Wave kEctopicP[] = {{0.036, 0.21, 0.036, 0.034, Smooth}};
constexpr Wave kRetrogradeP[] = {{0.035, -0.14, 0.035, 0.045, Smooth}};

constexpr Wave kNarrowQrs[] = {
    {0.012, -0.08, 0.012, 0.010, Smooth}, // q
    {0.040, 1.05, 0.020, 0.020, Smooth},  // R
    {0.064, -0.22, 0.010, 0.018, Smooth}, // S
};
constexpr Wave kNarrowT[] = {{0.300, 0.28, 0.110, 0.065, Smooth}};

constexpr Wave kRightBundleQrs[] = {
    {0.022, 0.32, 0.022, 0.018, Smooth},  // r
    {0.060, -0.42, 0.020, 0.022, Smooth}, // S
    {0.106, 0.85, 0.026, 0.040, Smooth},  // R', broad and late
};
constexpr Wave kRightBundleT[] = {{0.330, -0.20, 0.100, 0.070, Smooth}};

// V1: a small r, then a deep S that stays down, broad and blunt, and climbs back slowly.
constexpr Wave kLeftBundleQrs[] = {
    {0.012, 0.10, 0.012, 0.012, Smooth},  // small r
    {0.050, -0.88, 0.030, 0.045, Smooth}, // the S's quick descent
    {0.095, -0.82, 0.040, 0.055, Smooth}, // its broad, blunt floor and slow, slurred climb
};
constexpr Wave kLeftBundleT[] = {{0.340, 0.36, 0.170, 0.075, Smooth}}; // rises from an elevated ST

// The delta wave: the QRS starts with a slow, straight climb (conduction through the ventricular
// muscle from the accessory pathway) that runs on, ever steeper and without a break, into the R
// of the impulse that comes down the bundle branches: the R's upstroke, slurred at its foot.
constexpr Wave kPreexcitedQrs[] = {
    {0.052, 0.26, 0.052, 0.084, WaveProfile::Straight}, // delta wave: the slurred upstroke
    {0.094, 0.85, 0.046, 0.020, Smooth},                // R, rising out of it
    {0.114, -0.20, 0.012, 0.022, Smooth},               // S
};
constexpr Wave kPreexcitedT[] = {{0.340, -0.14, 0.090, 0.070, Smooth}};

// Conduction through one bundle branch only (the block of type II second-degree AV block lies
// below the His bundle): the R of the healthy side, then the late, slow activation of the other.
constexpr Wave kBundleBranchQrs[] = {
    {0.010, -0.06, 0.010, 0.010, Smooth}, // q
    {0.040, 0.92, 0.024, 0.024, Smooth},  // R
    {0.086, -0.36, 0.022, 0.050, Smooth}, // broad S, slurred on its way back
};
constexpr Wave kBundleBranchT[] = {{0.350, 0.22, 0.110, 0.070, Smooth}};

constexpr Wave kVentricularAQrs[] = {
    {0.058, 1.05, 0.058, 0.040, Smooth}, // broad R with a slurred upstroke
    {0.105, 0.30, 0.020, 0.030, Smooth}, // notch on the downstroke
    {0.140, -0.22, 0.020, 0.022, Smooth},
};
constexpr Wave kVentricularAT[] = {{0.380, -0.42, 0.130, 0.090, Smooth}};

constexpr Wave kVentricularBQrs[] = {
    {0.015, 0.15, 0.015, 0.015, Smooth},  // r
    {0.075, -0.95, 0.045, 0.065, Smooth}, // deep QS
};
constexpr Wave kVentricularBT[] = {{0.350, 0.42, 0.120, 0.085, Smooth}};

constexpr Wave kVentricularCQrs[] = {
    {0.048, 0.65, 0.048, 0.045, Smooth}, // slurred first limb of the M
    {0.105, 0.85, 0.040, 0.040, Smooth}, // its second, taller hump
    {0.158, -0.25, 0.015, 0.020, Smooth},
};
constexpr Wave kVentricularCT[] = {{0.380, -0.34, 0.120, 0.090, Smooth}};

constexpr Wave kEscapeQrs[] = {
    {0.065, 0.85, 0.065, 0.045, Smooth},
    {0.135, -0.25, 0.025, 0.025, Smooth},
};
constexpr Wave kEscapeT[] = {{0.400, -0.30, 0.140, 0.100, Smooth}};

constexpr Wave kAgonalQrs[] = {
    {0.085, 0.80, 0.085, 0.075, Smooth},
    {0.175, -0.18, 0.030, 0.035, Smooth},
};
constexpr Wave kAgonalT[] = {{0.400, -0.18, 0.120, 0.100, Smooth}};

constexpr Wave kPulselessQrs[] = {
    {0.070, 0.72, 0.070, 0.045, Smooth},
    {0.150, -0.34, 0.035, 0.050, Smooth},
};
constexpr Wave kPulselessT[] = {{0.460, 0.22, 0.150, 0.120, Smooth}};

// Indexed by ComplexShape.
const std::array<ComplexRow, 11> kComplexes = {{
    {kNarrowQrs, kNarrowT, false},
    {kRightBundleQrs, kRightBundleT, true},
    {kLeftBundleQrs, kLeftBundleT, true},
    {kPreexcitedQrs, kPreexcitedT, true},
    {kBundleBranchQrs, kBundleBranchT, true},
    {kVentricularAQrs, kVentricularAT, true},
    {kVentricularBQrs, kVentricularBT, true},
    {kVentricularCQrs, kVentricularCT, true},
    {kEscapeQrs, kEscapeT, true},
    {kAgonalQrs, kAgonalT, true},
    {kPulselessQrs, kPulselessT, true},
}};

double groupValue(std::span<const Wave> waves, double t)
{
    double v = 0;
    for (const Wave &w : waves)
        v += w.value(t);
    return v;
}

} // namespace

std::span<const Wave> atrialWaves(AtrialShape shape)
{
    switch (shape) {
    case AtrialShape::Sinus: return kSinusP;
    case AtrialShape::Ectopic: return kEctopicP;
    case AtrialShape::Retrograde: return kRetrogradeP;
    }
    return kSinusP;
}

const ComplexRow &complexRow(ComplexShape shape) { return kComplexes[static_cast<std::size_t>(shape)]; }

double groupEnd(std::span<const Wave> waves)
{
    double end = 0;
    for (const Wave &w : waves)
        end = std::max(end, w.end());
    return end;
}

namespace {

double findMainPeak(ComplexShape shape)
{
    const std::span<const Wave> qrs = complexRow(shape).qrs;
    const double end = groupEnd(qrs);
    double best = 0;
    double bestSize = -1;
    for (double t = 0; t <= end; t += 0.0002) {
        const double size = std::abs(groupValue(qrs, t));
        if (size > bestSize) {
            bestSize = size;
            best = t;
        }
    }
    return best;
}

} // namespace

double mainPeakOffset(ComplexShape shape)
{
    // found once for each shape: every beat asks
    static const std::array<double, kComplexes.size()> offsets = [] {
        std::array<double, kComplexes.size()> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = findMainPeak(static_cast<ComplexShape>(i));
        return all;
    }();
    return offsets[static_cast<std::size_t>(shape)];
}

} // namespace ecg
