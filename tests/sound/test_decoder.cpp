/*
 * Tests the WAV reading path from four sides: decodeWavFile gives float samples with their
 * channels and rate, readForDevice converts a file to the player's 44.1 kHz stereo 16-bit device
 * format, streamWavFile hands samples to a SoundSink chunk by chunk, and identifyFile gives a
 * FileIdentity to compare with the one recorded at open. Files come either from the fixtures,
 * through libsndfile, or byte by byte from the riff helpers. Each test writes into a fresh
 * temporary folder of its own. Good files must keep their channels, rate, length and peak; hostile
 * ones must give a bounded sound or nothing.
 */
#include "sound/device_format.h"
#include "sound/wav_decoder.h"
#include "support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <SDL_audio.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh temporary folder per test, removed with the fixture; path joins a file name onto it.
struct DecoderTest : testing::Test {
    QTemporaryDir dir;
    std::string path(const std::string &name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

// The format the player asks the device for.
DeviceFormat playerFormat()
{
    DeviceFormat format;
    format.rate = 44100;
    format.channels = 2;
    format.sdlFormat = AUDIO_S16SYS;
    return format;
}

// WAV files byte by byte, for headers no encoder writes.
namespace riff {

// Low byte first, so le16(0x4000) gives the bytes 0x00 then 0x40; bits above the sixteenth are
// dropped.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The size field counts the body without the pad byte; with pad false an odd body leaves the next
// chunk one byte out of place. The id must point to at least four characters, since exactly four
// are read.
std::string chunk(const char *id, const std::string &body, bool pad = true)
{
    std::string c = std::string(id, 4) + le32(static_cast<std::uint32_t>(body.size())) + body;
    if (pad && body.size() % 2 == 1)
        c += '\0';
    return c;
}
// A chunk whose size field says `claimed` whatever follows it.
std::string chunkClaiming(const char *id, std::uint32_t claimed, const std::string &body)
{
    // No check ties the claim to the body, so the chunk can announce far more data than follows
    // it.
    return std::string(id, 4) + le32(claimed) + body;
}
std::string wave(const std::string &chunks)
{
    // The RIFF size covers the four bytes of "WAVE" and the chunks, not the 8-byte RIFF header
    // itself.
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    // Bytes per frame, with samples rounded up to whole bytes: six channels of 24 bits give 18.
    const unsigned block = channels * ((bits + 7) / 8);
    // The 16-byte PCM fmt body; fmt(1, 1, 44100, 16) has block 2 and byte rate 88200.
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
}
// WAVE_FORMAT_EXTENSIBLE around a subformat tag, with the standard GUID's tail.
std::string fmtExtensible(unsigned subformat, unsigned channels, std::uint32_t rate, unsigned bits)
{
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // Adds cbSize 22, the valid bits, a channel mask and the subformat tag ahead of the 14-byte
    // tail, making a 40-byte fmt body.
    return fmt(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(channels == 2 ? 3 : 4) + le16(subformat) +
           guidTail;
}
// 16-bit mono samples of a square wave at half scale.
std::string pcm16(std::size_t frames)
{
    std::string out;
    for (std::size_t i = 0; i < frames; ++i)
        out += le16((i / 50) % 2 ? 0xC000 : 0x4000);
    return out;
}

} // namespace riff

// A format for fixtures::writeTone with the tolerances its decoding is allowed on length and peak.
struct GoodFile {
    const char *name;
    fixtures::WavFormat format;
    double lengthSlack = 0.03; // ADPCM pads its last block
    double peakSlack = 0.1;
};

TEST_F(DecoderTest, ReadsEveryWavEncodingAndLayout)
{
    const GoodFile files[] = {
        {"pcm8", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000}},
        {"pcm16 stereo", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100}},
        {"pcm24", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000}},
        {"pcm32", {SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 22050}},
        {"float", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 96000}},
        {"wavex", {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100}},
        {"rf64", {SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 44100}},
        {"ima adpcm", {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 11025}},
        {"ms adpcm stereo", {SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 22050}},
        {"gsm 6.10", {SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000}, 0.08, 0.5}, // blocks of 40 ms, lossy
        {"a-law", {SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000}},
        {"mu-law", {SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000}},
        {"double", {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 44100}},
        {"wavex float, six channels", {SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 6, 48000}},
        {"rifx, big-endian", {SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 44100}},
    };
    const DeviceFormat device = playerFormat();
    for (const GoodFile &f : files) {
        SCOPED_TRACE(f.name);
        const std::string p = path(f.name);
        // The tone is expected to last 0.25 s at a peak of 0.5, which the checks below hold the
        // decoder to.
        ASSERT_TRUE(fixtures::writeTone(p, 0.25, 0.5, f.format));
        const auto sound = decodeWavFile(p);
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->channels, f.format.channels);
        EXPECT_EQ(sound->sampleRate, f.format.rate);
        // The length may fall short by no more than 1e-4 s but may run over by the row's slack, as
        // block codecs pad their end.
        EXPECT_GE(sound->seconds(), 0.25 - 1e-4);
        EXPECT_LE(sound->seconds(), 0.25 + f.lengthSlack);
        float peak = 0;
        for (float s : sound->samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, 0.5, f.peakSlack);
        // And it converts to the device's format at its own length.
        const DeviceSoundPtr converted = readForDevice(p, device);
        ASSERT_NE(converted, nullptr);
        // Device seconds are bytes over bytes per frame over rate: 0.25 s gives 44100 bytes at 4
        // bytes a frame, and resampling from any source rate must keep this within 1 ms.
        EXPECT_NEAR(static_cast<double>(converted->bytes.size()) / device.bytesPerFrame() / device.rate, sound->seconds(), 0.001);
    }
}

// Sound files are outside input and anyone can replace them. Each of these gives a sound of the
// length that decodes, or "cannot be played" (the default tone, or silence for the stop cue),
// never a crash or a hang; what is kept is bounded by what the file really holds.
TEST_F(DecoderTest, HostileFilesGiveWhatDecodesOrNothing)
{
    using Make = std::function<void(const std::string &)>;
    using riff::chunk;
    const std::string fmt16 = riff::fmt(1, 1, 44100, 16);
    // 4410 frames of 2 bytes: 8820 bytes, a tenth of a second at 44.1 kHz.
    const std::string tenth = riff::pcm16(4410);
    struct Row {
        const char *name;
        Make make;
        std::optional<double> plays; // seconds, or nothing: cannot be played
    };
    auto bytes = [](std::string content) { return [content](const std::string &p) { fixtures::writeBytes(p, content); }; };
    // Writes a good 0.2 s tone, then overwrites bytes at an offset; offsets 20, 22 and 24 are the
    // format tag, channel count and rate when the fmt chunk comes right after the 12-byte RIFF
    // header and its own 8-byte chunk header.
    auto patched = [](std::streamoff at, std::string with) {
        return [at, with](const std::string &p) {
            fixtures::writeTone(p, 0.2);
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(at);
            f.write(with.data(), static_cast<std::streamsize>(with.size()));
        };
    };
    // The truncated fmt row keeps 12 + 8 + 10 bytes, so only 10 of the 16 fmt bytes; "truncated in
    // the middle of a sample" cuts the last sample's second byte, losing one frame, well within
    // the 1 ms tolerance; the claimed-size rows still play 0.1 s because only the bytes present
    // count.
    const Row rows[] = {
        {"missing", [](const std::string &) {}, std::nullopt},
        {"empty", bytes(""), std::nullopt},
        {"text", bytes("this is not a sound\n"), std::nullopt},
        {"a folder", [](const std::string &p) { std::filesystem::create_directory(p); }, std::nullopt},
        {"a named pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, std::nullopt},
        {"a symbolic link that loops",
         [](const std::string &p) {
             // Two links naming each other, so resolving either one never reaches a file.
             std::filesystem::create_symlink(p + ".other", p);
             std::filesystem::create_symlink(p, p + ".other");
         },
         std::nullopt},
        {"aiff, not wav",
         [](const std::string &p) { fixtures::writeTone(p, 0.2, 0.5, {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100}); },
         std::nullopt},
        {"header only",
         [](const std::string &p) {
             fixtures::writeTone(p, 0.2);
             // 44 bytes keep the header written by writeTone, with no samples after it.
             std::filesystem::resize_file(p, 44);
         },
         std::nullopt},
        {"zero channels", patched(22, riff::le16(0)), std::nullopt},
        {"nine channels", patched(22, riff::le16(9)), std::nullopt},
        {"zero rate", patched(24, riff::le32(0)), std::nullopt},
        {"a rate of four gigahertz", patched(24, riff::le32(0xFFFFFFF0)), std::nullopt},
        {"an unknown format tag", patched(20, riff::le16(0x1234)), std::nullopt},
        {"a truncated fmt chunk", bytes(riff::wave(chunk("fmt ", fmt16)).substr(0, 12 + 8 + 10)), std::nullopt},
        {"a fmt chunk of 12 bytes", bytes(riff::wave(chunk("fmt ", fmt16.substr(0, 12)) + chunk("data", tenth))), std::nullopt},
        {"data before fmt", bytes(riff::wave(chunk("data", tenth) + chunk("fmt ", fmt16))), std::nullopt},
        {"extensible with an unknown subformat",
         bytes(riff::wave(chunk("fmt ", riff::fmtExtensible(0x1234, 1, 44100, 16)) + chunk("data", tenth))), std::nullopt},
        {"longer than ten minutes", // 8-bit at 1 kHz keeps the file small
         [](const std::string &p) { fixtures::writeTone(p, 601.0, 0.5, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 1000}); },
         std::nullopt},
        {"IMA ADPCM longer than ten minutes", // counted as it decodes
         [](const std::string &p) { fixtures::writeTone(p, 601.0, 0.5, {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 1000}); },
         std::nullopt},

        {"ten minutes exactly",
         [](const std::string &p) { fixtures::writeTone(p, 600.0, 0.5, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 1000}); }, 600.0},
        {"a header claiming gigabytes of data", bytes(riff::wave(chunk("fmt ", fmt16) + riff::chunkClaiming("data", 0xFFFFFF00, tenth))),
         0.1},
        {"a data chunk larger than the file", bytes(riff::wave(chunk("fmt ", fmt16) + riff::chunkClaiming("data", 2 * 8820, tenth))),
         0.1},
        {"an odd chunk, padded", bytes(riff::wave(chunk("fmt ", fmt16) + chunk("note", "odd") + chunk("data", tenth))), 0.1},
        {"an odd chunk without its pad byte", // as libsndfile reads it: no data chunk where one should be
         bytes(riff::wave(chunk("fmt ", fmt16) + chunk("note", "odd", false) + chunk("data", tenth))), std::nullopt},
        {"an odd data chunk", bytes(riff::wave(chunk("fmt ", fmt16) + chunk("data", tenth + "x"))), 0.1},
        {"extensible PCM", bytes(riff::wave(chunk("fmt ", riff::fmtExtensible(1, 1, 44100, 16)) + chunk("data", tenth))), 0.1},
        {"one sample", bytes(riff::wave(chunk("fmt ", fmt16) + chunk("data", riff::le16(0x4000)))), 1.0 / 44100},
        {"truncated in the middle of a sample", bytes(riff::wave(chunk("fmt ", fmt16) + chunk("data", tenth)).substr(0, 44 + 8819)),
         0.1},
    };
    const DeviceFormat device = playerFormat();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string p = path(std::string(row.name) + ".wav");
        row.make(p);
        const DeviceSoundPtr sound = readForDevice(p, device);
        // A file that cannot be played must fail both ways: no device sound and no decoded sound.
        if (!row.plays) {
            EXPECT_EQ(sound, nullptr);
            EXPECT_FALSE(decodeWavFile(p).has_value());
            continue;
        }
        ASSERT_NE(sound, nullptr);
        const double seconds = static_cast<double>(sound->bytes.size()) / device.bytesPerFrame() / device.rate;
        EXPECT_NEAR(seconds, *row.plays, 0.001);
        // Bounds memory by what the file really holds: for 0.1 s the limit is (0.101 + 0.01) ×
        // 44100 × 4 bytes, 19580, so a data chunk claiming gigabytes cannot reserve its claim.
        EXPECT_LE(sound->bytes.capacity(), static_cast<std::size_t>((*row.plays * 1.01 + 0.01) * device.rate * device.bytesPerFrame()));
    }
}

TEST_F(DecoderTest, UnreadableFileIsRefused)
{
    const std::string p = path("locked.wav");
    ASSERT_TRUE(fixtures::writeTone(p, 0.2));
    // Mode 0 stops reading for any user but root.
    ASSERT_EQ(::chmod(p.c_str(), 0), 0);
    if (::geteuid() != 0) {
        EXPECT_FALSE(decodeWavFile(p).has_value());
        return;
    }
    // Root reads anything: try it as an ordinary user in a child process.
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because once the user id is dropped the process may no longer
        // change its group; exit code 2 reports a failed drop, 1 a file that decoded, 0 a refusal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(decodeWavFile(p).has_value() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only a normal exit with 0 passes, so a crash, a failed drop or a read file all fail the
    // test.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DecoderTest, TruncatedFilePlaysWhatDecodes)
{
    const std::string p = path("cut.wav");
    ASSERT_TRUE(fixtures::writeTone(p, 1.0));
    // One second of 16-bit mono at 44.1 kHz is 88200 data bytes; keeping 44100 of them after the
    // 44-byte header leaves 0.5 s.
    std::filesystem::resize_file(p, 44 + 44100); // half of the 16-bit mono data
    const auto sound = decodeWavFile(p);
    ASSERT_TRUE(sound.has_value());
    EXPECT_NEAR(sound->seconds(), 0.5, 0.01);
}

// Another program rewrites the file while it is being read: what was read plays, nothing breaks.
TEST_F(DecoderTest, FileChangedWhileItIsReadGivesWhatWasRead)
{
    // Runs afterFirstChunk once, before the first chunk is counted, so the file changes while
    // streamWavFile still has it open; returning true from chunk keeps the stream going.
    struct Counting final : SoundSink {
        std::function<void()> afterFirstChunk;
        std::size_t frames = 0;
        bool begin(int, int, std::int64_t) override { return true; }
        bool chunk(const float *, std::size_t n) override
        {
            if (frames == 0 && afterFirstChunk)
                afterFirstChunk();
            frames += n;
            return true;
        }
    };
    const std::pair<const char *, std::function<void(const std::string &)>> changes[] = {
        {"cut short", [](const std::string &p) { std::filesystem::resize_file(p, 100); }},
        {"overwritten with text", [](const std::string &p) { fixtures::writeBytes(p, std::string(300000, 'x')); }},
        {"replaced by another file", [](const std::string &p) {
             fixtures::writeTone(p + ".new", 0.1);
             std::filesystem::rename(p + ".new", p);
         }},
    };
    for (const auto &row : changes) {
        SCOPED_TRACE(row.first);
        const auto &change = row.second;
        const std::string p = path("changing.wav");
        // Two seconds so the stream spans many chunks and some remain to be read after the change.
        ASSERT_TRUE(fixtures::writeTone(p, 2.0)); // many chunks
        Counting sink;
        sink.afterFirstChunk = [&] { change(p); };
        streamWavFile(p, sink);
        EXPECT_GT(sink.frames, 0u);
        // At least the first chunk arrives, and never more than the original's two seconds at 44.1
        // kHz, whatever the file has become.
        EXPECT_LE(sink.frames, 2u * 44100);
    }
}

TEST_F(DecoderTest, IdentityFollowsTheFile)
{
    const std::string p = path("a.wav");
    // A missing file gives an identity with exists unset.
    EXPECT_FALSE(identifyFile(p).exists);
    ASSERT_TRUE(fixtures::writeTone(p, 0.1));
    FileIdentity opened;
    ASSERT_TRUE(decodeWavFile(p, &opened).has_value());
    EXPECT_TRUE(opened.regular);
    // The identity recorded while decoding equals a fresh one of the same path while the file is
    // unchanged.
    EXPECT_EQ(opened, identifyFile(p));
    ASSERT_TRUE(fixtures::writeTone(p + ".new", 0.2));
    std::filesystem::rename(p + ".new", p);
    // Renaming over the path puts a different file there, so the identity changes though the path
    // does not.
    EXPECT_NE(opened, identifyFile(p));
}

} // namespace
