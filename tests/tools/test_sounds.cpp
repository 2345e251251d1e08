// Tests of the sound synthesis and of the quorvel-sounds tool that writes the program's WAV files.

#include "synth.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace synth = quorvel::synth;

// Held as a double so that the frequency and time arithmetic below stays in floating point.
constexpr double kRate = synth::kSampleRate;
// Path of the tool binary, supplied by the build through QUORVEL_SOUNDS_TOOL; it is both the
// program executed and its argv[0].
constexpr const char *kTool = QUORVEL_SOUNDS_TOOL;

// ---- Helpers -------------------------------------------------------------------------------

fs::path makeTempDir()
{
    // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern lives in a mutable
    // std::string and is passed through data(); the returned path is the directory it created.
    std::string pattern = (fs::path(testing::TempDir()) / "quorvel-sounds-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Returns the file's bytes unchanged, binary mode, so WAV files compare exactly; a file that
// cannot be opened reads as an empty string.
std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// exitCode stays -1 unless the child exited normally: a failed fork or waitpid, or death by a
// signal, all leave it at -1.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with `args` under `mask` as umask, capturing its output.
RunResult runTool(const std::vector<std::string> &args, mode_t mask = 022)
{
    // Each run gets its own scratch directory for the captured stdout and stderr, removed before
    // returning, so parallel or repeated runs never share capture files.
    const fs::path scratch = makeTempDir();
    const fs::path outPath = scratch / "out";
    const fs::path errPath = scratch / "err";
    // Only the child changes its umask, so the mask affects what the tool creates and not the test
    // process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::umask(mask);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Any failure to open or redirect ends the child with 127 through _exit, which skips the
        // test process's exit handlers and buffered output that the child inherited.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        // The pointers come from args, which outlives execv; execv needs argv[0] first and a
        // terminating null.
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(kTool));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kTool, argv.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    // Waiting before reading the capture files guarantees the child has finished writing them.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = readAll(outPath);
    result.err = readAll(errPath);
    fs::remove_all(scratch);
    return result;
}

// A decoded WAV file: info as libsndfile reports it, samples holding frames × channels shorts, and
// ok true only when every frame was read.
struct WavFile {
    SF_INFO info{};
    std::vector<short> samples; // interleaved
    bool ok = false;

    std::size_t frames() const { return static_cast<std::size_t>(info.frames); }
    double seconds() const { return static_cast<double>(info.frames) / info.samplerate; }
    // One channel as doubles in [-1, 1].
    std::vector<double> channel(int c) const
    {
        std::vector<double> out(frames());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = samples[i * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)] / 32768.0;
        return out;
    }
};

WavFile readWav(const fs::path &path)
{
    WavFile wav;
    // sf_open fills info; on failure the function returns with ok false and no samples.
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (file == nullptr)
        return wav;
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    // sf_readf_short counts frames, not samples, so a short read of the last frames makes ok
    // false.
    wav.ok = sf_readf_short(file, wav.samples.data(), wav.info.frames) == wav.info.frames;
    sf_close(file);
    return wav;
}

// Amplitude of the component at `hz` (Goertzel over the whole buffer, Hann window).
double levelAt(const std::vector<double> &x, double hz)
{
    // Goertzel recurrence: w is the phase advance per sample at hz and coeff drives the
    // second-order resonator.
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    const double n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Hann window over the whole buffer, 0 at the first sample, to keep leakage from strong
        // neighbouring frequencies out of the measured level.
        const double win = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        windowSum += win;
        const double s0 = x[i] * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude of the buffer's single DFT term at hz, from the last two resonator states.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A windowed sine of amplitude A gives a magnitude of about A × windowSum / 2, so doubling and
    // dividing by windowSum recovers A; max guards against a tiny negative power from rounding.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

// The strongest frequency between 60 Hz and 6 kHz, searched in steps of 1/48 octave.
double dominantHz(const std::vector<double> &x)
{
    double best = 0.0, bestLevel = -1.0;
    // Steps of 2^(1/48) from 60 Hz give about 319 probes below 6 kHz, each a full pass over the
    // buffer; the strict comparison keeps the lowest frequency on a tie.
    for (double hz = 60.0; hz < 6000.0; hz *= std::pow(2.0, 1.0 / 48.0)) {
        const double level = levelAt(x, hz);
        if (level > bestLevel) {
            bestLevel = level;
            best = hz;
        }
    }
    return best;
}

// Root mean square over the half-open range [from, to); callers must pass to greater than from.
double rms(const std::vector<double> &x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The clamp turns silence into -240 dB instead of minus infinity, so comparisons against a dB
// floor still work.
double toDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }

// ---- Building blocks -----------------------------------------------------------------------

struct NamedTimbre {
    const char *name;
    synth::Timbre (*make)();
};

// The seven timbre factories under test, each paired with the name printed in failure traces.
const NamedTimbre kInstruments[] = {
    {"electricPiano", &synth::electricPiano}, {"musicBox", &synth::musicBox}, {"harp", &synth::harp},
    {"softBass", &synth::softBass},           {"warmPad", &synth::warmPad},   {"stringPad", &synth::stringPad},
    {"bell", &synth::bell},
};

TEST(SynthTone, EveryInstrumentStartsAndEndsInSilenceSoNotesNeverClick)
{
    for (const NamedTimbre &instrument : kInstruments) {
        const synth::Timbre timbre = instrument.make();
        // Low, middle and high pitches crossed with no hold, a 2 ms hold and a 0.3 s hold, so the
        // envelope is checked both cut short and complete.
        for (double midi : {36.0, 69.0, 96.0}) {
            for (double hold : {0.0, 0.002, 0.3}) {
                SCOPED_TRACE(std::string(instrument.name) + " midi " + std::to_string(midi) + " hold " +
                             std::to_string(hold));
                const synth::Buffer tone = synth::renderTone(timbre, synth::midiToHz(midi), hold);
                ASSERT_GE(tone.size(), 2u);
                // The first sample must be exactly zero; the last only within 1e-12, since a
                // decaying envelope may end on a tiny residue.
                EXPECT_EQ(tone.front(), 0.0);
                EXPECT_NEAR(tone.back(), 0.0, 1e-12);
                for (double x : tone)
                    ASSERT_TRUE(std::isfinite(x));
            }
        }
    }
}

TEST(SynthTone, ANoteReleasedDuringItsAttackFadesFromWhereItHadGot)
{
    // A slow attack cut short after 1% of it: the release must not jump to full level first.
    synth::Timbre timbre;
    timbre.partials = {{1.0, 1.0, 0.0}};
    timbre.attackSeconds = 1.0;
    timbre.releaseSeconds = 0.5;
    const synth::Buffer tone = synth::renderTone(timbre, 440.0, 0.01);
    // The level a raised-cosine attack has reached 1% of the way in: 0.5 − 0.5·cos(0.01π) ≈
    // 2.47e-4, so the peak must stay near that and not approach 1.
    const double reachedLevel = 0.5 - 0.5 * std::cos(std::numbers::pi * 0.01);
    EXPECT_LE(synth::peakOf(tone), reachedLevel * 1.001);
    EXPECT_GT(synth::peakOf(tone), reachedLevel * 0.5);
}

TEST(SynthTone, PartialsThatWouldAliasAreLeftOut)
{
    synth::Timbre pure;
    pure.partials = {{1.0, 1.0, 0.0}};
    synth::Timbre rich = pure;
    rich.partials.push_back({2.0, 0.5, 0.0}); // 20 kHz: above 0.45 of the sample rate
    rich.partials.push_back({3.0, 0.5, 0.0}); // 30 kHz: above Nyquist, would fold back to 14.1 kHz
    // Both added partials must be dropped entirely, leaving a result identical to the bare
    // fundamental.
    EXPECT_EQ(synth::renderTone(rich, 10000.0, 0.05), synth::renderTone(pure, 10000.0, 0.05));

    synth::Timbre capped = rich;
    capped.maxPartialHz = 1000.0;
    // At 400 Hz the third partial lies at 1200 Hz, above the 1000 Hz cap, so it must vanish; the
    // second partial (800 Hz) is removed from the list because it would pass the cap.
    capped.partials = {{1.0, 1.0, 0.0}, {3.0, 0.5, 0.0}};
    pure.maxPartialHz = 1000.0;
    EXPECT_EQ(synth::renderTone(capped, 400.0, 0.05), synth::renderTone(pure, 400.0, 0.05));
}

TEST(SynthTone, PitchAndDecayAreRight)
{
    synth::Timbre timbre;
    // A single partial with a 0.1 s time constant as its third field and no attack, so the decay
    // starts at full level.
    timbre.partials = {{1.0, 1.0, 0.1}};
    timbre.attackSeconds = 0.0;
    const synth::Buffer tone = synth::renderTone(timbre, 1000.0, 0.5);
    // The phasor rotation keeps the pitch: the component at 1 kHz dominates its neighbours.
    EXPECT_GT(levelAt(tone, 1000.0), 20.0 * levelAt(tone, 1100.0));
    // After one time constant the level has fallen to 1/e.
    const std::size_t tau = synth::framesFor(0.1);
    // 100 frames at 1 kHz span about 2.3 cycles, enough for the window's peak to catch the
    // envelope; the expected ratio is e^-1 ≈ 0.368.
    const double early = synth::peakOf(synth::Buffer(tone.begin(), tone.begin() + 100));
    const double later = synth::peakOf(synth::Buffer(tone.begin() + static_cast<long>(tau), tone.begin() + static_cast<long>(tau) + 100));
    EXPECT_NEAR(later / early, std::exp(-1.0), 0.02);
}

TEST(SynthMix, MixIntoAddsWithGainAndDropsWhatFallsPastTheEnd)
{
    struct Case {
        std::size_t offset;
        synth::Buffer expected;
    };
    const synth::Buffer source = {1.0, 2.0, 3.0};
    // Target is four ones, source {1, 2, 3} with gain 2: offset 0 gives 3, 5, 7, and the fourth
    // stays 1; offset 2 adds 2 and 4 to the last two and drops the 6; offsets 4 and 99 add
    // nothing.
    const Case cases[] = {
        {0, {3.0, 5.0, 7.0, 1.0}},
        {2, {1.0, 1.0, 3.0, 5.0}},
        {4, {1.0, 1.0, 1.0, 1.0}},
        {99, {1.0, 1.0, 1.0, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        synth::Buffer target(4, 1.0);
        synth::mixInto(target, source, c.offset, 2.0);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(SynthMix, FadesReachSilenceAtBothEndsEvenWhenLongerThanTheBuffer)
{
    // 0.01 s is shorter than the 1000-frame buffer; 10 s is far longer, so the fades overlap yet
    // must still reach zero at both ends.
    for (double seconds : {0.01, 10.0}) {
        synth::Buffer buffer(1000, 1.0);
        synth::applyFades(buffer, seconds, seconds);
        EXPECT_EQ(buffer.front(), 0.0);
        EXPECT_NEAR(buffer.back(), 0.0, 1e-15);
        for (double x : buffer)
            EXPECT_TRUE(x >= 0.0 && x <= 1.0);
    }
    // Zero-length fades must leave every sample untouched.
    synth::Buffer untouched(10, 1.0);
    synth::applyFades(untouched, 0.0, 0.0);
    EXPECT_EQ(untouched, synth::Buffer(10, 1.0));
}

TEST(SynthMix, NormalizingSetsThePeakAndLeavesSilenceAlone)
{
    synth::Sound sound;
    // The peak is the 0.5 magnitude across both channels; after normalizing to -6 dB it becomes
    // 10^(-0.3) ≈ 0.501.
    sound.channels = {{0.0, 0.25, -0.5}, {0.1, 0.0, 0.0}};
    synth::normalizePeak(sound, -6.0);
    EXPECT_NEAR(synth::peakOf(sound), std::pow(10.0, -6.0 / 20.0), 1e-12);
    // The ratio 0.1 / -0.5 = -0.2 must survive, showing one gain for all channels with signs kept.
    EXPECT_NEAR(sound.channels[1][0] / sound.channels[0][2], -0.2, 1e-12);

    synth::Sound silence;
    silence.channels = {synth::Buffer(5, 0.0)};
    // An all-zero sound has no peak to scale from and must stay all zeros.
    synth::normalizePeak(silence, -3.0);
    EXPECT_EQ(silence.channels[0], synth::Buffer(5, 0.0));
}

TEST(SynthMix, RemoveDcTakesOutAnOffsetButKeepsTones)
{
    // One second of a 0.5 offset under a 0.3-amplitude 220 Hz sine.
    synth::Buffer buffer(synth::framesFor(1.0));
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = 0.5 + 0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate);
    synth::removeDc(buffer);
    // The last 4410 frames, after the filter has settled; at 220 Hz they hold whole cycles, so
    // their true mean is 0.
    const synth::Buffer tail(buffer.end() - 4410, buffer.end());
    double mean = 0.0;
    for (double x : tail)
        mean += x / static_cast<double>(tail.size());
    EXPECT_NEAR(mean, 0.0, 1e-3);
    EXPECT_NEAR(synth::peakOf(tail), 0.3, 0.01);
}

TEST(SynthMix, ReverbTailFollowsTheInputAndDies)
{
    // A single unit impulse followed by six seconds of silence, so the output is the reverb's
    // impulse response.
    synth::Buffer impulse(synth::framesFor(6.0), 0.0);
    impulse[0] = 1.0;
    const synth::Buffer left = synth::roomReverb(impulse, 0.84, 0.35, 0);
    const synth::Buffer right = synth::roomReverb(impulse, 0.84, 0.35, 23);
    ASSERT_EQ(left.size(), impulse.size());
    // Nothing comes out before the shortest comb delay, and the tail has died away after seconds.
    EXPECT_EQ(synth::peakOf(synth::Buffer(left.begin(), left.begin() + 1000)), 0.0);
    EXPECT_GT(synth::peakOf(synth::Buffer(left.begin(), left.begin() + synth::framesFor(0.5))), 0.0);
    EXPECT_LT(synth::peakOf(synth::Buffer(left.end() - 1000, left.end())), 1e-4);
    EXPECT_NE(left, right); // the spread decorrelates the two channels
}

TEST(SynthNoise, IsRepeatableStaysInRangeAndSurvivesAZeroSeed)
{
    // a and b share a seed and must match value for value; zero checks the zero seed; values
    // checks the signed output.
    synth::NoiseSource a(42), b(42), zero(0), values(7);
    std::set<std::uint64_t> fromZero;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(a.nextRaw(), b.nextRaw());
        fromZero.insert(zero.nextRaw());
        const double x = values.nextSigned();
        ASSERT_TRUE(x >= -1.0 && x < 1.0);
        sum += x;
    }
    EXPECT_EQ(fromZero.size(), 10000u); // a zero state would give zero forever
    EXPECT_NEAR(sum / 10000.0, 0.0, 0.05);
}

TEST(SynthPcm, RoundsClampsAndInterleaves)
{
    synth::Sound sound;
    // Channel 0 holds 0, 1, 1.5 and half a step; channel 1 holds -1, -1.5, 0.4 and -0.6 of a step.
    sound.channels = {{0.0, 1.0, 1.5, 0.5 / 32767.0}, {-1.0, -1.5, 0.4 / 32767.0, -0.6 / 32767.0}};
    // Interleaved frame by frame: ±1 scale to ±32767, -1.5 clamps to -32768 and 1.5 to 32767,
    // while 0.5 of a step rounds up to 1, 0.4 rounds to 0, and -0.6 rounds to -1.
    const std::vector<std::int16_t> expected = {0, -32767, 32767, -32768, 32767, 0, 1, -1};
    EXPECT_EQ(synth::toPcm16(sound), expected);
}

TEST(SynthPart, NotesLandOnTheirBeatsAndNotesPastTheEndAreLeftOut)
{
    synth::Timbre sine;
    sine.partials = {{1.0, 1.0, 0.0}};
    sine.attackSeconds = 0.0;
    sine.releaseSeconds = 0.001;
    // The third note starts at beat 50, far past the two-second buffer, and must add nothing.
    const std::vector<synth::Note> notes = {{1.0, 0.1, 69.0, 1.0}, {3.0, 0.1, 69.0, 1.0}, {50.0, 1.0, 69.0, 1.0}};
    synth::Sound mono;
    mono.channels = {synth::Buffer(synth::framesFor(2.0), 0.0)};
    synth::playPart(mono, sine, notes, 0.5, 0.9, 0.5);
    // Notes past the end must not lengthen the buffer.
    ASSERT_EQ(mono.frames(), synth::framesFor(2.0));
    const synth::Buffer &part = mono.channels[0];
    // Peak of the 200 frames starting at the given time.
    auto levelAround = [&](double seconds) {
        const auto i = static_cast<std::ptrdiff_t>(synth::framesFor(seconds));
        return synth::peakOf(synth::Buffer(part.begin() + i, part.begin() + i + 200));
    };
    EXPECT_EQ(levelAround(0.2), 0.0);
    EXPECT_NEAR(levelAround(0.51), 0.5, 0.01); // beat 1 at 0.5 s a beat; a mono mix ignores the pan
    EXPECT_EQ(levelAround(1.0), 0.0);
    EXPECT_NEAR(levelAround(1.51), 0.5, 0.01); // beat 3
    EXPECT_EQ(levelAround(1.8), 0.0);
}

TEST(SynthPart, PanningKeepsTheLoudnessAndPlacesTheSound)
{
    synth::Timbre sine;
    sine.partials = {{1.0, 1.0, 0.0}};
    const std::vector<synth::Note> note = {{0.0, 1.0, 69.0, 1.0}};
    struct Case {
        double pan;
        double left;
        double right;
    };
    // Centre pan must give each channel about 0.707, keeping the summed power at 1.
    const double half = std::sqrt(0.5);
    // A pan of 5 lies outside -1 to 1 and must behave as hard right.
    for (const Case &c : {Case{-1.0, 1.0, 0.0}, Case{0.0, half, half}, Case{1.0, 0.0, 1.0}, Case{5.0, 0.0, 1.0}}) {
        SCOPED_TRACE(c.pan);
        synth::Sound stereo;
        stereo.channels.assign(2, synth::Buffer(synth::framesFor(0.5), 0.0));
        synth::playPart(stereo, sine, note, 0.4, c.pan);
        EXPECT_NEAR(synth::peakOf(stereo.channels[0]), c.left, 1e-3);
        EXPECT_NEAR(synth::peakOf(stereo.channels[1]), c.right, 1e-3);
    }
}

// ---- The written files ---------------------------------------------------------------------

struct Expected {
    const char *name;
    double minSeconds;
    double maxSeconds;
    // Exact frame counts apply only to the long files, where the length must match to the frame.
    std::size_t exactFrames; // 0: only the range applies
    // Range of the strongest frequency for the short sounds (0: not checked). The program's own
    // fallback tone sits at 311-392 Hz; none of these ranges comes near it.
    double lowHz;
    double highHz;
};

// 38.25 s × 44100 = 1,686,825 frames and 47.55 s × 44100 = 2,096,955, so the exact counts agree
// with the ranges.
const Expected kExpected[] = {
    {"0.wav", 0.4, 0.99, 0, 500.0, 2000.0},
    {"1.wav", 0.09, 0.11, 0, 880.0, 1000.0},
    {"2.wav", 0.5, 1.0, 0, 900.0, 1000.0},
    {"11.wav", 38.25, 38.25, 1'686'825, 0.0, 0.0},
    {"12.wav", 47.55, 47.55, 2'096'955, 0.0, 0.0},
    {"Im.wav", 0.4, 0.7, 0, 1000.0, 4500.0},
    {"Buzz.wav", 0.4, 0.7, 0, 130.0, 170.0},
};

// The tool runs once per suite; root_ and firstRun_ are shared by every test of the suite.
class SoundsTool : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = makeTempDir();
        // The directory and its parent do not exist yet: the tool makes both.
        firstRun_ = runTool({first().string()});
    }
    // Removes the whole tree, including any directory written by a later test.
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Two levels below root_, neither existing before the first run.
    static fs::path first() { return root_ / "made" / "first"; }

    static inline fs::path root_;
    static inline RunResult firstRun_;
};

// Each test runs in its own process and so runs the tool once in SetUpTestSuite; the checks
// are therefore grouped into few tests to keep the suite quick.
TEST_F(SoundsTool, WritesExactlyTheSevenFilesAs16BitWavOfTheRightLengthsAndSaysNothing)
{
    // On failure the tool's stderr is printed with the assertion.
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.err;
    EXPECT_EQ(firstRun_.out, "");
    EXPECT_EQ(firstRun_.err, "");
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(first()))
        names.insert(entry.path().filename().string());
    // Exactly these names, capitals included, and no temporary file left behind.
    EXPECT_EQ(names, (std::set<std::string>{"0.wav", "1.wav", "2.wav", "11.wav", "12.wav", "Im.wav", "Buzz.wav"}));

    for (const Expected &e : kExpected) {
        SCOPED_TRACE(e.name);
        const WavFile wav = readWav(first() / e.name);
        ASSERT_TRUE(wav.ok);
        // The whole format word is compared, so a different container or sample encoding fails,
        // not just a different major type.
        EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(wav.info.samplerate, 44100);
        EXPECT_TRUE(wav.info.channels == 1 || wav.info.channels == 2);
        // The 1e-9 slack keeps exact durations such as 38.25 s from failing on floating-point
        // division.
        EXPECT_GE(wav.seconds(), e.minSeconds - 1e-9);
        EXPECT_LE(wav.seconds(), e.maxSeconds + 1e-9);
        if (e.exactFrames != 0) {
            EXPECT_EQ(wav.frames(), e.exactFrames);
        }
    }
}

TEST_F(SoundsTool, SoundsAreUnclippedCentredInTuneAndStartAndEndInSilence)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.err;
    // About 0.891 full scale; every channel's peak must stay below it.
    const double ceiling = std::pow(10.0, -1.0 / 20.0); // -1 dBFS
    for (const Expected &e : kExpected) {
        const WavFile wav = readWav(first() / e.name);
        ASSERT_TRUE(wav.ok) << e.name;
        for (int c = 0; c < wav.info.channels; ++c) {
            SCOPED_TRACE(std::string(e.name) + " channel " + std::to_string(c));
            const std::vector<double> x = wav.channel(c);
            double peak = 0.0, mean = 0.0;
            for (double v : x) {
                peak = std::max(peak, std::abs(v));
                mean += v / static_cast<double>(x.size());
            }
            EXPECT_LT(peak, ceiling);
            // -12 dBFS is about 0.251; a peak below that fails as too quiet.
            EXPECT_GT(peak, std::pow(10.0, -12.0 / 20.0)) << "too quiet";
            EXPECT_LT(std::abs(mean), 1e-3) << "DC offset";
            // Silence at both ends: no click when a sound starts, stops or restarts.
            EXPECT_EQ(x.front(), 0.0);
            EXPECT_EQ(x.back(), 0.0);
        }
        if (e.lowHz != 0.0) {
            SCOPED_TRACE(e.name);
            // Only the first channel is searched for the dominant pitch.
            const double hz = dominantHz(wav.channel(0));
            EXPECT_GE(hz, e.lowHz);
            EXPECT_LE(hz, e.highHz);
        }
    }

    // The two long files also get a continuity check and a fade check.
    for (const char *name : {"11.wav", "12.wav"}) {
        SCOPED_TRACE(name);
        const WavFile wav = readWav(first() / name);
        ASSERT_TRUE(wav.ok);
        const std::vector<double> x = wav.channel(0);
        const std::size_t second = synth::framesFor(1.0);
        // Every second between the fade-in and the fade-out has music in it.
        for (std::size_t from = synth::framesFor(0.5); from + second <= x.size() - synth::framesFor(1.5);
             from += second / 2)
            EXPECT_GT(toDb(rms(x, from, from + second)), -35.0) << "at " << static_cast<double>(from) / kRate << " s";
        // The fades really are fades: quieter at the very ends than in the middle.
        const double middle = rms(x, x.size() / 2 - second, x.size() / 2 + second);
        // The first 50 ms and the last 200 ms must each be more than 12 dB below a two-second
        // window at the middle.
        EXPECT_LT(rms(x, 0, synth::framesFor(0.05)), middle / 4);
        EXPECT_LT(rms(x, x.size() - synth::framesFor(0.2), x.size()), middle / 4);
    }
}

TEST_F(SoundsTool, ASecondRunReplacesOldFilesWithIdenticalBytesAndMode0644UnderAStrictUmask)
{
    ASSERT_EQ(firstRun_.exitCode, 0) << firstRun_.err;
    // The directory already holds private, stale copies of two of the files.
    const fs::path second = root_ / "second";
    fs::create_directories(second);
    for (const char *name : {"1.wav", "Im.wav"}) {
        std::ofstream(second / name) << "not a wav file";
        // Leaves the stale copies at mode 0600, which the tool must replace.
        fs::permissions(second / name, fs::perms::owner_read | fs::perms::owner_write);
    }

    // Under umask 077 a newly created file would normally get 0600, so 0644 can only come from the
    // tool setting the mode itself.
    const RunResult run = runTool({second.string()}, 077);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const Expected &e : kExpected) {
        SCOPED_TRACE(e.name);
        struct stat st {};
        ASSERT_EQ(::stat((second / e.name).c_str(), &st), 0);
        // Masking with 07777 also keeps the setuid, setgid and sticky bits, so the mode must be
        // exactly 0644.
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        // Byte equality with the first run shows the output is deterministic; EXPECT_TRUE keeps a
        // failure from printing both files' bytes.
        EXPECT_TRUE(readAll(first() / e.name) == readAll(second / e.name)) << "files differ";
    }
}

TEST(SoundsToolCommandLine, WrongUsageExitsWith2AndShowsUsage)
{
    // No argument, two arguments, an empty path, and an unknown option.
    const std::vector<std::vector<std::string>> cases = {{}, {"a", "b"}, {""}, {"--bogus"}};
    for (const auto &args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.front());
        const RunResult run = runTool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(SoundsToolCommandLine, ADirectoryThatCannotBeMadeFailsWithAMessage)
{
    // A plain file stands where the tool is asked for a directory, directly in one case and as a
    // parent in the other.
    const fs::path root = makeTempDir();
    {
        std::ofstream file(root / "plain-file");
        file << "x";
    }
    for (const fs::path &dir : {root / "plain-file", root / "plain-file" / "below"}) {
        SCOPED_TRACE(dir.string());
        const RunResult run = runTool({dir.string()});
        EXPECT_NE(run.exitCode, 0);
        // Exit 2 is taken by wrong usage, so a failure to make the directory must use another
        // nonzero status.
        EXPECT_NE(run.exitCode, 2);
        EXPECT_NE(run.exitCode, -1); // exited normally, did not crash
        // The message must carry the tool's own name as prefix.
        EXPECT_NE(run.err.find("quorvel-sounds:"), std::string::npos);
    }
    // The plain file must still be there afterwards.
    EXPECT_TRUE(fs::is_regular_file(root / "plain-file"));
    fs::remove_all(root);
}

} // namespace
