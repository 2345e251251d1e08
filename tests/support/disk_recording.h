#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What SDL's "disk" audio driver wrote: the device's signed 16-bit frames, as a file.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    static Recording read(const std::string &path, int rate, int channels)
    {
        Recording r{rate, channels, {}};
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        r.samples.resize(bytes.size() / 2);
        if (!r.samples.empty())
            std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
        return r;
    }

    // Frames whose first channel sits at the given amplitude (a square wave's plateau).
    std::size_t framesAt(double amplitude) const
    {
        std::size_t n = 0;
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels))
            if (at(samples[i], amplitude))
                ++n;
        return n;
    }
    std::size_t soundingFrames() const
    {
        std::size_t n = 0;
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels))
            if (std::abs(samples[i]) > 60)
                ++n;
        return n;
    }
    // Index of the first frame at the amplitude, or npos.
    std::size_t firstAt(double amplitude) const
    {
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels))
            if (at(samples[i], amplitude))
                return i / static_cast<std::size_t>(channels);
        return std::string::npos;
    }
    std::size_t frames(double seconds) const { return static_cast<std::size_t>(seconds * rate); }

private:
    static bool at(std::int16_t sample, double amplitude)
    {
        const double target = amplitude * 32767.0;
        return std::abs(std::abs(static_cast<double>(sample)) - target) < target * 0.03;
    }
};
