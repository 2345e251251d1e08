#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// Sound files are outside input: anything longer than this is refused.
inline constexpr int kMaxSoundSeconds = 600;
inline constexpr int kMaxChannels = 8;
// Sample rates outside this range are no sound a WAV file holds; they are refused before a
// resampler is built for them (its buffers grow with the ratio of the rates).
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;

// The encodings of the WAV format tag that the program plays.
enum class WavEncoding {
    Pcm = 0x0001,
    MsAdpcm = 0x0002,
    Float = 0x0003,
    ALaw = 0x0006,
    MuLaw = 0x0007,
    ImaAdpcm = 0x0011,
    Gsm610 = 0x0031,
};

// What a WAV file's header says, held against the file's real size.
struct WavLayout {
    WavEncoding encoding = WavEncoding::Pcm; // for WAVE_FORMAT_EXTENSIBLE, its subformat
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    std::int64_t dataOffset = 0;
    std::int64_t dataBytes = 0; // what the file really holds, whatever the chunk claims
    // Frames in those bytes where the encoding fixes the size of a frame, otherwise nothing.
    std::optional<std::int64_t> frames;
};

// Reads `size` bytes at `offset` into `to`; returns how many it read.
using ReadAt = std::function<std::size_t(std::int64_t offset, void *to, std::size_t size)>;

// Walks the chunks of a RIFF, RIFX or RF64 WAVE file up to its data and checks what they claim
// before a decoder is asked to believe it: a format chunk whole and of a known encoding, one to
// eight channels, a plausible rate, block size and sample width, and data that starts inside the
// file. Sizes are cut to the file (a data chunk longer than the file is a cut-off file), and a
// file whose data runs longer than kMaxSoundSeconds is refused. Never reads more than a few
// hundred bytes per chunk, and walks at most a few thousand chunks.
std::optional<WavLayout> checkWavHeader(const ReadAt &read, std::int64_t fileSize);
