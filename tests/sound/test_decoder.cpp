#include "sound/wav_decoder.h"
#include "support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct DecoderTest : testing::Test {
    QTemporaryDir dir;
    std::string path(const std::string &name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

struct GoodFile {
    const char *name;
    fixtures::WavFormat format;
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
    };
    for (const GoodFile &f : files) {
        SCOPED_TRACE(f.name);
        const std::string p = path(f.name);
        ASSERT_TRUE(fixtures::writeTone(p, 0.25, 0.5, f.format));
        const auto sound = decodeWavFile(p);
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->channels, f.format.channels);
        EXPECT_EQ(sound->sampleRate, f.format.rate);
        EXPECT_NEAR(sound->seconds(), 0.25, 0.03); // ADPCM pads its last block
        float peak = 0;
        for (float s : sound->samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, 0.5, 0.1);
    }
}

// Sound files are outside input: each of these gives "cannot be played", never a crash or a hang.
TEST_F(DecoderTest, RefusesWhatCannotBePlayed)
{
    using Make = std::function<void(const std::string &)>;
    const std::pair<const char *, Make> cases[] = {
        {"missing", [](const std::string &) {}},
        {"empty", [](const std::string &p) { fixtures::writeBytes(p, ""); }},
        {"text", [](const std::string &p) { fixtures::writeBytes(p, "this is not a sound\n"); }},
        {"a folder", [](const std::string &p) { std::filesystem::create_directory(p); }},
        {"a named pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"aiff, not wav",
         [](const std::string &p) { fixtures::writeTone(p, 0.2, 0.5, {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100}); }},
        {"header only",
         [](const std::string &p) {
             fixtures::writeTone(p, 0.2);
             std::filesystem::resize_file(p, 44);
         }},
        {"zero channels",
         [](const std::string &p) {
             fixtures::writeTone(p, 0.2);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(22);
             f.put(0).put(0); // the fmt chunk's channel count
         }},
        {"zero rate",
         [](const std::string &p) {
             fixtures::writeTone(p, 0.2);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(24);
             f.put(0).put(0).put(0).put(0); // the fmt chunk's sample rate
         }},
        {"longer than ten minutes", // 601 frames at one frame a second
         [](const std::string &p) { fixtures::writeTone(p, 601.0, 0.5, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1}); }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        const std::string p = path(std::string(name) + ".wav");
        make(p);
        EXPECT_FALSE(decodeWavFile(p).has_value());
    }
}

TEST_F(DecoderTest, UnreadableFileIsRefused)
{
    const std::string p = path("locked.wav");
    ASSERT_TRUE(fixtures::writeTone(p, 0.2));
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
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(decodeWavFile(p).has_value() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DecoderTest, TruncatedFilePlaysWhatDecodes)
{
    const std::string p = path("cut.wav");
    ASSERT_TRUE(fixtures::writeTone(p, 1.0));
    std::filesystem::resize_file(p, 44 + 44100); // half of the 16-bit mono data
    const auto sound = decodeWavFile(p);
    ASSERT_TRUE(sound.has_value());
    EXPECT_NEAR(sound->seconds(), 0.5, 0.01);
}

TEST_F(DecoderTest, IdentityFollowsTheFile)
{
    const std::string p = path("a.wav");
    EXPECT_FALSE(identifyFile(p).exists);
    ASSERT_TRUE(fixtures::writeTone(p, 0.1));
    FileIdentity opened;
    ASSERT_TRUE(decodeWavFile(p, &opened).has_value());
    EXPECT_TRUE(opened.regular);
    EXPECT_EQ(opened, identifyFile(p));
    ASSERT_TRUE(fixtures::writeTone(p + ".new", 0.2));
    std::filesystem::rename(p + ".new", p);
    EXPECT_NE(opened, identifyFile(p));
}

} // namespace
