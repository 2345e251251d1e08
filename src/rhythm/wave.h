#pragma once

namespace ecg {

// One deflection of the trace: it leaves the baseline `rise` seconds before `at`, reaches
// `amplitude` (mV, negative for a downward wave) at `at`, and is back `fall` seconds later.
// Smooth waves follow a half cosine on each side; straight ones a line (the flutter sawtooth).
// Every wave is exactly zero outside its span, so a flat trace is flat to the pixel.
enum class WaveProfile { Smooth, Straight };

struct Wave {
    double at = 0;
    double amplitude = 0;
    double rise = 0;
    double fall = 0;
    WaveProfile profile = WaveProfile::Smooth;

    double start() const { return at - rise; }
    double end() const { return at + fall; }
    double value(double t) const;
};

} // namespace ecg
