#pragma once

#include "sound/wav_header.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the file system says about a path; two equal identities mean the file has not changed.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity identifyFile(const std::string &path);

// Interleaved float samples in [-1, 1].
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Receives a sound as it is read: its format first, then chunks of interleaved float frames in
// [-1, 1]. Either call may refuse the sound by returning false, which ends the reading.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // `framesHint` is the length the file really holds, or 0 when it cannot be told before reading.
    virtual bool begin(int channels, int sampleRate, std::int64_t framesHint) = 0;
    virtual bool chunk(const float *samples, std::size_t frames) = 0;
};

// Reads a WAV file into a sink, chunk by chunk, so that a long file never lies in memory twice.
// Returns whether the file can be played; see decodeWavFile for what cannot.
bool streamWavFile(const std::string &path, SoundSink &sink, FileIdentity *opened = nullptr);

// Reads a WAV file (RIFF, RIFX or RF64; PCM of 8 to 32 bits, float, A-law, mu-law, IMA or MS ADPCM,
// GSM 6.10; plain or WAVE_FORMAT_EXTENSIBLE). Only regular files are opened, without ever blocking
// on the open. The header is checked against the file (checkWavHeader) before libsndfile reads it.
// Returns nothing for a file that cannot be played: missing, unreadable, not a regular file, not a
// WAV file, an unknown encoding, no channels or too many, a rate out of range, longer than
// kMaxSoundSeconds, or with no decodable frame. A truncated file, or one whose header claims more
// than it holds, gives what decodes. `opened` receives the identity of the file actually read.
std::optional<DecodedSound> decodeWavFile(const std::string &path, FileIdentity *opened = nullptr);
