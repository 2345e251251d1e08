// A strip described by its rhythm, rates and pattern comes out timed as described: the engine's
// beats (before any drawing) keep the rate, the couplings, the pauses, the conduction ratios and
// the PR intervals asked for, and begin at the point of the rhythm asked for.

#include "rhythm/strip_description.h"

#include "common/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace ecg;
using enum Rhythm;

// A beat's peak is drawn in the middle of its pixel column: half a column either way.
constexpr double kColumn = 1 / kPxPerSecond;

std::vector<double> peaksOf(const StripModel &m)
{
    std::vector<double> peaks;
    for (const BeatInfo &b : m.beats)
        if (b.hasComplex)
            peaks.push_back(b.peak);
    return peaks;
}

std::vector<double> rrOf(const StripModel &m)
{
    const std::vector<double> p = peaksOf(m);
    std::vector<double> rr;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        rr.push_back(p[i + 1] - p[i]);
    return rr;
}

TEST(StripDescription, KeepsTheRateOfARegularRhythmOverTheWholeStrip)
{
    const StripModel m = buildStrip({.rhythm = NormalSinusRhythm, .rate = 75, .start = 1.0});
    const std::vector<double> p = peaksOf(m);
    ASSERT_GE(p.size(), 9u);
    EXPECT_LT(p.front(), 0) << "the rhythm runs on before the strip's left edge";
    EXPECT_GT(p.back(), secondsAt(632)) << "and past its right edge";
    for (const double rr : rrOf(m))
        EXPECT_NEAR(0.8, rr, kColumn);
    for (const BeatInfo &b : m.beats)
        EXPECT_NEAR(0.16, b.qrsOnset - m.atrial[static_cast<std::size_t>(b.atrial)].onset, 1e-9) << "sinus PR";
}

// Later in the rhythm by two cycles, the same strip; by half a cycle, every beat half a cycle earlier.
TEST(StripDescription, BeginsWhereItIsToldInTheRhythm)
{
    const StripDescription d{.rhythm = SinusBradycardia, .rate = 50, .start = 1.0};
    StripDescription later = d;
    later.start = d.start + 2 * 1.2;
    StripDescription half = d;
    half.start = d.start + 0.6;
    const std::vector<double> a = peaksOf(buildStrip(d)), b = peaksOf(buildStrip(later)), c = peaksOf(buildStrip(half));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], b[i], kColumn);
        EXPECT_NEAR(a[i + 1] - 0.6, c[i + 1], kColumn);
    }
}

// A ventricular premature beat leaves the sinus node alone: the pause after it makes up two
// cycles. An atrial one resets it: the next sinus beat comes about one cycle after it.
TEST(StripDescription, TimesPrematureBeatsByTheirCouplings)
{
    constexpr double kCoupling[] = {0.55};
    const std::vector<double> bigeminy = rrOf(buildStrip(
        {.rhythm = VentricularBigeminy, .rate = 70, .pattern = "NV", .couplings = kCoupling, .start = 1.0}));
    const double cycle = 60.0 / 70;
    for (std::size_t i = 0; i + 1 < bigeminy.size(); i += 2) {
        const double coupling = std::min(bigeminy[i], bigeminy[i + 1]);
        EXPECT_NEAR(0.55 * cycle, coupling, 2 * kColumn);
        EXPECT_NEAR(2 * cycle, bigeminy[i] + bigeminy[i + 1], 2 * kColumn) << "fully compensatory";
    }

    const StripModel atrial = buildStrip(
        {.rhythm = AtrialPrematureBeats, .rate = 75, .pattern = "NNNNANNNN", .couplings = kCoupling, .start = 2.0});
    std::size_t premature = 0;
    for (std::size_t i = 1; i + 1 < atrial.beats.size(); ++i)
        if (atrial.beats[i].kind == 'A') {
            ++premature;
            EXPECT_NEAR(0.55 * 0.8, atrial.beats[i].peak - atrial.beats[i - 1].peak, 2 * kColumn);
            EXPECT_NEAR(1.05 * 0.8, atrial.beats[i + 1].peak - atrial.beats[i].peak, 2 * kColumn) << "reset";
        }
    EXPECT_EQ(1u, premature);
}

TEST(StripDescription, RunsATachycardiaAtItsOwnRateAndStopsTheSinusForAPause)
{
    constexpr double kRun[] = {0.45};
    const StripModel run = buildStrip({.rhythm = ParoxysmalAtrialTachycardia, .rate = 72, .pattern = "NNAAAAAANNNN",
                                       .couplings = kRun, .runRate = 180, .start = 0.5});
    int inRun = 0;
    for (std::size_t i = 1; i < run.beats.size(); ++i)
        if (run.beats[i].kind == 'A' && run.beats[i - 1].kind == 'A') {
            EXPECT_NEAR(60.0 / 180, run.beats[i].peak - run.beats[i - 1].peak, kColumn);
            ++inRun;
        }
    EXPECT_EQ(5, inRun);

    const std::vector<double> arrest =
        rrOf(buildStrip({.rhythm = SinusArrest, .rate = 75, .pattern = "NNN_NNNN", .pause = 2.6, .start = 0.5}));
    EXPECT_NEAR(2.6 * 0.8, *std::max_element(arrest.begin(), arrest.end()), kColumn);
}

// Flutter: F waves at their rate, every n-th conducted; the ratios in turn.
TEST(StripDescription, ConductsEveryNthFlutterWave)
{
    constexpr int kRatios[] = {4, 3};
    const StripModel m = buildStrip({.rhythm = AtrialFlutter, .atrialRate = 262, .flutterRatios = kRatios, .start = 1.0});
    const double cycle = 60.0 / 262;
    std::vector<double> troughs;
    for (const AtrialInfo &a : m.atrial)
        if (a.flutter && a.apex > 0 && a.apex < kStripSeconds)
            troughs.push_back(a.apex);
    for (std::size_t i = 0; i + 1 < troughs.size(); ++i)
        EXPECT_NEAR(cycle, troughs[i + 1] - troughs[i], 2 * kColumn);
    const std::vector<double> rr = rrOf(m);
    for (const double r : rr) {
        const double n = std::round(r / cycle);
        EXPECT_TRUE(n == 3 || n == 4) << r;
        EXPECT_NEAR(n * cycle, r, 2 * kColumn);
    }
}

// AV block: the P waves keep their rate; a group's PR lengthens as described and its last P
// wave is not conducted.
TEST(StripDescription, ConductsThePWavesOfAnAvBlockByItsPattern)
{
    constexpr double kPrs[] = {0.16, 0.26, 0.32};
    const StripModel m =
        buildStrip({.rhythm = SecondDegreeAvBlockTypeI, .atrialRate = 80, .pattern = "NNNp", .prs = kPrs, .start = 2.7});
    std::vector<double> onsets;
    int blocked = 0;
    for (const AtrialInfo &a : m.atrial) {
        onsets.push_back(a.onset);
        blocked += a.beat < 0;
    }
    std::sort(onsets.begin(), onsets.end());
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
        EXPECT_NEAR(0.75, onsets[i + 1] - onsets[i], 2 * kColumn);
    EXPECT_GE(blocked, 2);
    std::vector<double> prs;
    for (const BeatInfo &b : m.beats)
        prs.push_back(b.qrsOnset - m.atrial[static_cast<std::size_t>(b.atrial)].onset);
    // from the first group's start on, the PRs of each group in turn
    std::size_t first = 0;
    while (first < prs.size() && std::abs(prs[first] - kPrs[0]) > 1e-9)
        ++first;
    ASSERT_LT(first + 6, prs.size());
    for (std::size_t i = first; i < prs.size(); ++i)
        EXPECT_NEAR(kPrs[(i - first) % 3], prs[i], 1e-9) << "beat " << i;
}

TEST(StripDescription, LetsTheAtriaOfCompleteBlockBeatOnTheirOwn)
{
    const StripModel m = buildStrip({.rhythm = ThirdDegreeAvBlock, .rate = 36, .atrialRate = 90, .pattern = "E", .start = 1.0});
    for (const double rr : rrOf(m))
        EXPECT_NEAR(60.0 / 36, rr, kColumn);
    for (std::size_t i = 0; i + 1 < m.atrial.size(); ++i) {
        EXPECT_NEAR(60.0 / 90, m.atrial[i + 1].onset - m.atrial[i].onset, 1e-9);
        EXPECT_EQ(-1, m.atrial[i].beat) << "conducted to nothing";
    }
}

// The same description draws the same strip; another seed varies the waves of an irregular
// rhythm and its beats.
TEST(StripDescription, SameDescriptionSameStrip)
{
    StripDescription d{.rhythm = AtrialFibrillation, .rate = 90, .start = 1.0, .seed = 7};
    const StripModel a = buildStrip(d), b = buildStrip(d);
    d.seed = 8;
    const StripModel c = buildStrip(d);
    std::vector<float> va(3000), vb(3000), vc(3000);
    a.sample(0, 0.002, va);
    b.sample(0, 0.002, vb);
    c.sample(0, 0.002, vc);
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
    EXPECT_NE(rrOf(a), rrOf(c));
}

} // namespace
