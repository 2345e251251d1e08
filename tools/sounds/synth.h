#pragma once

// Sound synthesis for quorvel-sounds: the seven WAV files the program plays, made from scratch.
// Everything here is pure and deterministic: the same call gives the same samples, bit for bit,
// every time (no clocks, no std:: random distributions, no threads).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::synth {

inline constexpr int kSampleRate = 44100;

// Exact lengths of the two music loops; the program restarts them every 38.25 s and 47.55 s.
inline constexpr std::size_t kMusicAFrames = 1'686'825; // 38.25 s
inline constexpr std::size_t kMusicBFrames = 2'096'955; // 47.55 s

// One channel of samples, nominally in [-1, 1].
using Buffer = std::vector<double>;

// A sound with one or two channels of equal length.
struct Sound {
    std::vector<Buffer> channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

std::size_t framesFor(double seconds);
double midiToHz(double midiNote);

// ---- Building blocks -----------------------------------------------------------------------

// One sine component of a tone: frequency as a multiple of the note's, its level, and the time
// constant of its exponential decay in seconds (0: it does not decay).
struct Partial {
    double ratio = 1.0;
    double level = 1.0;
    double decaySeconds = 0.0;
};

// How an instrument sounds. The attack and release are raised-cosine ramps, so every note starts
// and ends at exactly zero and never clicks. Partials that would reach `maxPartialHz` are left
// out, so nothing folds back below the Nyquist frequency.
struct Timbre {
    std::vector<Partial> partials;
    double attackSeconds = 0.005;
    double releaseSeconds = 0.05;
    // Decays are scaled by (261.63 Hz / f)^decayKeyTracking: high notes die away sooner.
    double decayKeyTracking = 0.0;
    // A slow loudness wobble: the gain dips by up to `tremoloDepth` at `tremoloHz`.
    double tremoloHz = 0.0;
    double tremoloDepth = 0.0;
    double maxPartialHz = 16000.0;
};

// Renders one note: `holdSeconds` of attack and sustain, then the release. The result is
// framesFor(holdSeconds + release) long and starts and ends at zero.
Buffer renderTone(const Timbre &timbre, double frequencyHz, double holdSeconds, double velocity = 1.0);

// Adds `source * gain` into `target` from frame `offset` on; samples past the end are dropped.
void mixInto(Buffer &target, const Buffer &source, std::size_t offset, double gain = 1.0);

// Raised-cosine fade from silence over the first `inSeconds` and to silence over the last
// `outSeconds`; the last sample is exactly zero when outSeconds > 0.
void applyFades(Buffer &buffer, double inSeconds, double outSeconds);

double peakOf(const Buffer &buffer);
double peakOf(const Sound &sound);
// Scales so that the largest magnitude is `peakDbfs` (e.g. -3.0); silence stays silence.
void normalizePeak(Sound &sound, double peakDbfs);

// Removes any constant offset with a gentle first-order high-pass (corner near 8 Hz).
void removeDc(Buffer &buffer);

// A small fixed room: Schroeder/Moorer combs and all-passes. `spread` shifts the delay lengths
// so that the two channels of a stereo mix get different (decorrelated) tails. Returns only the
// reverberated signal, the same length as the input.
Buffer roomReverb(const Buffer &input, double roomSize, double damping, int spread = 0);

// A deterministic pseudo-random generator (xorshift64*) with its own conversion to doubles.
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed);
    std::uint64_t nextRaw();
    double nextSigned(); // uniform in [-1, 1)

private:
    std::uint64_t state_;
};

// ---- Notes and pieces ----------------------------------------------------------------------

// A note in a score: start and length in beats, MIDI pitch (60 = middle C), loudness 0..1.
struct Note {
    double startBeat = 0.0;
    double beats = 1.0;
    double midi = 60.0;
    double velocity = 0.8;
};

// Plays the notes of one part of a score into `mix`, adding them at `gain`. In a two-channel mix
// the voice is placed at `pan` (-1 left, 0 centre, +1 right) with constant loudness; a one-channel
// mix ignores `pan`. Notes that start past the end are left out, the rest are cut at the end.
void playPart(Sound &mix, const Timbre &timbre, std::span<const Note> notes, double secondsPerBeat, double pan,
              double gain = 1.0);

// ---- The instruments -----------------------------------------------------------------------

Timbre electricPiano();
Timbre musicBox();
Timbre harp();
Timbre softBass();
Timbre warmPad();
Timbre stringPad();
Timbre bell();

// ---- The program's sounds ------------------------------------------------------------------

Sound beatBeep();      // "1.wav": the monitor's beep at each QRS, 0.1 s
Sound stopChime();     // "0.wav": two soft bell notes, 0.7 s
Sound flatLineAlarm(); // "2.wav": the asystole alarm tone, 0.6 s
Sound musicA();        // "11.wav": waltz in F major, 38.25 s
Sound musicB();        // "12.wav": piece in D major, 47.55 s
Sound rightChime();    // "Im.wav": rising major arpeggio, 0.55 s
Sound wrongBuzz();     // "Buzz.wav": low rough buzzer, 0.5 s

struct SoundFile {
    std::string_view fileName;
    Sound (*render)();
};

// The seven files, in the order the tool writes them.
std::span<const SoundFile> soundFiles();

// 16-bit PCM, interleaved, rounded to nearest and clamped to the 16-bit range.
std::vector<std::int16_t> toPcm16(const Sound &sound);

} // namespace quorvel::synth
