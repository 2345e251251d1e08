/*
 * Writes small sound files for the tests. square builds interleaved float frames of a square wave.
 * writeSound hands them to libsndfile in the chosen format. writeTone chains the two with the
 * defaults, and writeBytes writes raw bytes for files that need no valid encoding.
 */
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Writes small sound files for the tests with libsndfile.
namespace fixtures {

// The default is 16-bit PCM WAV, mono, at 44100 Hz.
struct WavFormat {
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int channels = 1;
    int rate = 44100;
};

// A square wave of the given amplitude (0..1) and length, the same on every channel.
inline std::vector<float> square(double seconds, double amplitude, const WavFormat &format, double hz = 441.0)
{
    // The frame count is rounded: 0.5 s at 44100 Hz gives 22050 frames.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * format.rate));
    std::vector<float> samples(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase is the fraction of a period: at 441 Hz and 44100 Hz a period is 100 frames, so
        // frames 0–49 are positive and 50–99 negative.
        const double phase = std::fmod(static_cast<double>(i) * hz / format.rate, 1.0);
        const float v = static_cast<float>(phase < 0.5 ? amplitude : -amplitude);
        for (int c = 0; c < format.channels; ++c)
            samples[i * static_cast<std::size_t>(format.channels) + static_cast<std::size_t>(c)] = v;
    }
    return samples;
}

inline bool writeSound(const std::string &path, const WavFormat &format, const std::vector<float> &samples)
{
    SF_INFO info{};
    info.channels = format.channels;
    info.samplerate = format.rate;
    info.format = format.format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The samples are interleaved, so the frame count is the sample count over the channel count.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / format.channels;
    // This succeeds only if every frame was written. The file is closed on either outcome.
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return ok;
}

inline bool writeTone(const std::string &path, double seconds, double amplitude = 0.5, const WavFormat &format = {})
{
    return writeSound(path, format, square(seconds, amplitude, format));
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    // The temporary stream is closed at the end of the statement. A failed open or write is not
    // reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace fixtures
