/*
 * Builds the fallback tone by summing two decaying notes into one mono buffer at 44.1 kHz.
 */
#include "sound/default_tone.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 44100;

// A note with a few soft harmonics, a short attack and an exponential decay.
void addNote(std::vector<float> &out, double startS, double lengthS, double hz)
{
    const auto first = static_cast<std::size_t>(startS * kRate);
    const auto count = static_cast<std::size_t>(lengthS * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::fmin(1.0, t / 0.008);
        // Fades linearly over the note's last 20 ms so it ends at zero.
        const double release = std::fmin(1.0, (lengthS - t) / 0.02);
        const double envelope = attack * release * std::exp(-t * 9.0);
        const double w = 2.0 * std::numbers::pi * hz * t;
        const double wave = std::sin(w) + 0.35 * std::sin(2.0 * w) + 0.12 * std::sin(3.0 * w);
        // Adds rather than assigns, so overlapping notes mix; harmonics sum to at most 1.47, and
        // 0.42 keeps peaks near 0.62.
        out[first + i] += static_cast<float>(0.42 * envelope * wave);
    }
}

} // namespace

DecodedSound defaultTone()
{
    DecodedSound tone;
    tone.channels = 1;
    tone.sampleRate = kRate;
    // 0.30 s is 13230 samples, exactly the two notes' 0.14 + 0.16 s.
    tone.samples.assign(static_cast<std::size_t>(0.30 * kRate), 0.0f);
    addNote(tone.samples, 0.00, 0.14, 392.00); // G4
    addNote(tone.samples, 0.14, 0.16, 311.13); // E flat 4
    return tone;
}
