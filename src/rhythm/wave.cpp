/*
 * Gives a wave's height at time t, using the rise side before the apex and the fall side after it.
 */
#include "rhythm/wave.h"

#include <cmath>
#include <numbers>

namespace ecg {

double Wave::value(double t) const
{
    const double half = t < at ? rise : fall;
    // A side of zero length contributes nothing and avoids dividing by zero.
    if (half <= 0)
        return 0;
    const double u = std::abs(t - at) / half; // 0 at the apex, 1 at the ends
    if (u >= 1)
        return 0;
    if (profile == WaveProfile::Straight)
        return amplitude * (1 - u);
    return amplitude * 0.5 * (1 + std::cos(std::numbers::pi * u));
}

} // namespace ecg
