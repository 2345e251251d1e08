#pragma once

#include "sound/wav_decoder.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The format the sound device plays, as the device was opened.
struct DeviceFormat {
    int rate = 44100;
    int channels = 2;
    std::uint16_t sdlFormat = 0; // an SDL_AudioFormat; 0: no device
    int bytesPerFrame() const;
};

// A sound converted to the device's format, ready to be copied to it as it is.
struct DeviceSound {
    std::vector<std::uint8_t> bytes;
    std::chrono::nanoseconds duration{};
};
using DeviceSoundPtr = std::shared_ptr<const DeviceSound>;

// Reads a cue file and converts it to the device's format with SDL's own conversion, chunk by
// chunk as it is read, so that a long file never lies in memory twice and the sound kept is
// bounded by the ten-minute limit at the device's rate. Null for a file that cannot be played
// (see decodeWavFile) or that gives no whole frame at the device's rate.
DeviceSoundPtr readForDevice(const std::string &path, const DeviceFormat &format, FileIdentity *opened = nullptr);

// The same for a sound already in memory.
DeviceSoundPtr convertForDevice(const DecodedSound &sound, const DeviceFormat &format);
