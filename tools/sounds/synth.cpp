#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quorvel::synth {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = kSampleRate;

// Two doubles processed together (SSE2 on x86-64, NEON on ARM) where the compiler offers vector
// types; elsewhere a plain pair with the same operations gives the same numbers, only slower.
#if defined(__GNUC__) || defined(__clang__)
typedef double Pair __attribute__((vector_size(16)));
#else
struct Pair {
    double v[2];
    double operator[](int i) const { return v[i]; }
    friend Pair operator*(Pair a, Pair b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
    friend Pair operator+(Pair a, Pair b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    friend Pair operator-(Pair a, Pair b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    Pair &operator*=(Pair b) { return *this = *this * b; }
};
#endif

// cos and sin of a steadily turning angle, one step per sample.
class Phasor {
public:
    explicit Phasor(double stepRadians) : c_(std::cos(stepRadians)), s_(std::sin(stepRadians)) {}
    double cosine() const { return re_; }
    void turn()
    {
        const double nextRe = re_ * c_ - im_ * s_;
        im_ = re_ * s_ + im_ * c_;
        re_ = nextRe;
    }

private:
    double re_ = 1.0, im_ = 0.0;
    double c_, s_;
};

// Raised-cosine ramp from 0 (x = 0) to 1 (x = 1).
double rampUp(double x) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0)); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// A one-channel sound of exactly `frames` samples holding `buffer` (cut or padded with silence).
Sound monoOfLength(Buffer buffer, std::size_t frames)
{
    buffer.resize(frames, 0.0);
    Sound sound;
    sound.channels.push_back(std::move(buffer));
    return sound;
}

// Puts a MIDI note of pitch class `pitch` into the octave range [low, low + 12).
int placeInRange(int pitch, int low)
{
    const int pc = ((pitch - low) % 12 + 12) % 12;
    return low + pc;
}

// A triad: root pitch class (0 = C) and whether its third is minor.
struct Chord {
    int root = 0;
    bool minor = false;

    std::array<int, 3> tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
    int third() const { return minor ? 3 : 4; }
};

constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, Bb = 10, B = 11;
constexpr int Fs = 6;

// Rounds off a finished piece: DC removed, a room around it, the peak set, and faded in and out
// so that it loops from its end back to its start without a bump.
void finishMusic(Sound &mix, double reverbWet, double roomSize, double fadeInSeconds, double fadeOutSeconds)
{
    int spread = 0;
    for (Buffer &channel : mix.channels) {
        removeDc(channel);
        const Buffer wet = roomReverb(channel, roomSize, 0.35, spread);
        mixInto(channel, wet, 0, reverbWet);
        spread += 23;
    }
    normalizePeak(mix, -3.0);
    for (Buffer &channel : mix.channels)
        applyFades(channel, fadeInSeconds, fadeOutSeconds);
}

Sound silentStereo(std::size_t frames)
{
    Sound sound;
    sound.channels.assign(2, Buffer(frames, 0.0));
    return sound;
}

} // namespace

std::size_t framesFor(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

double midiToHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// ---- Building blocks -----------------------------------------------------------------------

Buffer renderTone(const Timbre &timbre, double frequencyHz, double holdSeconds, double velocity)
{
    const std::size_t holdFrames = framesFor(holdSeconds);
    const std::size_t attackFrames = framesFor(timbre.attackSeconds);
    const std::size_t releaseFrames = std::max<std::size_t>(1, framesFor(timbre.releaseSeconds));
    const std::size_t total = holdFrames + releaseFrames + 1;
    Buffer out(total, 0.0);
    if (!(frequencyHz > 0.0))
        return out;

    const double limitHz = std::min(timbre.maxPartialHz, 0.45 * kRate);
    const double decayScale =
        timbre.decayKeyTracking != 0.0 ? std::pow(261.63 / frequencyHz, timbre.decayKeyTracking) : 1.0;

    // Each partial is a unit phasor turned by a fixed rotation every sample; its imaginary part
    // is the sine. This is exact enough over a few seconds and far cheaper than std::sin.
    // Partials are run four at a time, as two pairs in SIMD registers, so that their
    // independent recurrences overlap.
    struct Oscillator {
        double c = 1.0, s = 0.0; // rotation per sample
        double level = 0.0, decayPerFrame = 1.0;
    };
    std::vector<Oscillator> oscillators;
    for (const Partial &p : timbre.partials) {
        const double hz = frequencyHz * p.ratio;
        if (!(hz > 0.0) || hz >= limitHz || p.level == 0.0)
            continue;
        const double step = 2.0 * kPi * hz / kRate;
        oscillators.push_back({std::cos(step), std::sin(step), p.level,
                               p.decaySeconds > 0.0 ? std::exp(-1.0 / (p.decaySeconds * decayScale * kRate)) : 1.0});
    }
    for (std::size_t first = 0; first < oscillators.size(); first += 4) {
        auto slot = [&](std::size_t k) { // unused slots stay silent
            return first + k < oscillators.size() ? oscillators[first + k] : Oscillator{};
        };
        const Oscillator o0 = slot(0), o1 = slot(1), o2 = slot(2), o3 = slot(3);
        Pair reA = {1.0, 1.0}, imA = {0.0, 0.0}, levelA = {o0.level, o1.level};
        Pair reB = {1.0, 1.0}, imB = {0.0, 0.0}, levelB = {o2.level, o3.level};
        const Pair cA = {o0.c, o1.c}, sA = {o0.s, o1.s}, decayA = {o0.decayPerFrame, o1.decayPerFrame};
        const Pair cB = {o2.c, o3.c}, sB = {o2.s, o3.s}, decayB = {o2.decayPerFrame, o3.decayPerFrame};
        for (std::size_t i = 0; i < total; ++i) {
            const Pair v = levelA * imA + levelB * imB;
            out[i] += v[0] + v[1];
            const Pair nextReA = reA * cA - imA * sA;
            imA = reA * sA + imA * cA;
            reA = nextReA;
            levelA *= decayA;
            const Pair nextReB = reB * cB - imB * sB;
            imB = reB * sB + imB * cB;
            reB = nextReB;
            levelB *= decayB;
        }
    }

    // The envelope: raised-cosine attack, flat hold, raised-cosine release from wherever the
    // attack had got to, and the optional tremolo. The cosines come from turning phasors too.
    const double heldLevel =
        attackFrames > 0 ? rampUp(static_cast<double>(std::min(holdFrames, attackFrames)) / attackFrames) : 1.0;
    Phasor attack(attackFrames > 0 ? kPi / static_cast<double>(attackFrames) : 0.0);
    Phasor release(kPi / static_cast<double>(releaseFrames));
    Phasor tremolo(2.0 * kPi * timbre.tremoloHz / kRate);
    const bool withTremolo = timbre.tremoloDepth > 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        double gain;
        if (i < holdFrames) {
            gain = i < attackFrames ? 0.5 - 0.5 * attack.cosine() : 1.0;
            attack.turn();
        } else {
            gain = heldLevel * (0.5 + 0.5 * release.cosine());
            release.turn();
        }
        if (withTremolo) {
            gain *= 1.0 - timbre.tremoloDepth * (0.5 - 0.5 * tremolo.cosine());
            tremolo.turn();
        }
        out[i] *= gain * velocity;
    }
    out.back() = 0.0; // the release's last step lands on cos(pi); make that exactly silent
    return out;
}

void mixInto(Buffer &target, const Buffer &source, std::size_t offset, double gain)
{
    if (offset >= target.size())
        return;
    const std::size_t n = std::min(source.size(), target.size() - offset);
    for (std::size_t i = 0; i < n; ++i)
        target[offset + i] += gain * source[i];
}

void applyFades(Buffer &buffer, double inSeconds, double outSeconds)
{
    const std::size_t n = buffer.size();
    const std::size_t in = std::min(n, framesFor(inSeconds));
    for (std::size_t i = 0; i < in; ++i)
        buffer[i] *= rampUp(static_cast<double>(i) / in);
    const std::size_t out = std::min(n, framesFor(outSeconds));
    for (std::size_t j = 0; j < out; ++j)
        buffer[n - out + j] *= 1.0 - rampUp(static_cast<double>(j + 1) / out);
}

double peakOf(const Buffer &buffer)
{
    double peak = 0.0;
    for (double x : buffer)
        peak = std::max(peak, std::abs(x));
    return peak;
}

double peakOf(const Sound &sound)
{
    double peak = 0.0;
    for (const Buffer &channel : sound.channels)
        peak = std::max(peak, peakOf(channel));
    return peak;
}

void normalizePeak(Sound &sound, double peakDbfs)
{
    const double peak = peakOf(sound);
    if (peak <= 0.0)
        return;
    const double scale = dbToGain(peakDbfs) / peak;
    for (Buffer &channel : sound.channels)
        for (double &x : channel)
            x *= scale;
}

void removeDc(Buffer &buffer)
{
    const double r = 1.0 - 2.0 * kPi * 8.0 / kRate;
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (double &x : buffer) {
        const double y = x - previousIn + r * previousOut;
        previousIn = x;
        previousOut = y;
        x = y;
    }
}

Buffer roomReverb(const Buffer &input, double roomSize, double damping, int spread)
{
    // Delay lengths (in samples at 44.1 kHz) of the classic small-room layout.
    constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
    const double feedback = std::clamp(roomSize, 0.0, 0.98);
    const double damp = std::clamp(damping, 0.0, 1.0);

    // The combs run in parallel on the same input, so each one goes over the whole buffer on its
    // own with its state in locals; then the all-passes run in series over the sum.
    Buffer out(input.size(), 0.0);
    for (int length : kCombs) {
        Buffer line(static_cast<std::size_t>(length + spread), 0.0);
        std::size_t pos = 0;
        double store = 0.0;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const double delayed = line[pos];
            store = delayed * (1.0 - damp) + store * damp;
            line[pos] = input[i] * 0.05 + store * feedback;
            pos = pos + 1 == line.size() ? 0 : pos + 1;
            out[i] += delayed;
        }
    }
    for (int length : kAllPasses) {
        Buffer line(static_cast<std::size_t>(length + spread), 0.0);
        std::size_t pos = 0;
        for (double &x : out) {
            const double delayed = line[pos];
            line[pos] = x + delayed * 0.5;
            x = delayed - x;
            pos = pos + 1 == line.size() ? 0 : pos + 1;
        }
    }
    return out;
}

NoiseSource::NoiseSource(std::uint64_t seed) : state_(seed != 0 ? seed : 0x9E3779B97F4A7C15ull) {}

std::uint64_t NoiseSource::nextRaw()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double NoiseSource::nextSigned()
{
    // The top 53 bits give a double in [0, 1) with no rounding.
    const double unit = static_cast<double>(nextRaw() >> 11) * 0x1.0p-53;
    return 2.0 * unit - 1.0;
}

void playPart(Sound &mix, const Timbre &timbre, std::span<const Note> notes, double secondsPerBeat, double pan,
              double gain)
{
    std::vector<double> channelGain(mix.channels.size(), gain);
    if (mix.channels.size() == 2) {
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        channelGain = {gain * std::cos(angle), gain * std::sin(angle)};
    }
    const std::size_t frames = mix.frames();
    for (const Note &note : notes) {
        const std::size_t offset = framesFor(note.startBeat * secondsPerBeat);
        if (offset >= frames)
            continue;
        const Buffer tone = renderTone(timbre, midiToHz(note.midi), note.beats * secondsPerBeat, note.velocity);
        for (std::size_t c = 0; c < mix.channels.size(); ++c)
            mixInto(mix.channels[c], tone, offset, channelGain[c]);
    }
}

// ---- The instruments -----------------------------------------------------------------------

Timbre electricPiano()
{
    // A round fundamental, a second harmonic that fades quickly and a short bright "tine" at the
    // start; a slow tremolo gives the gentle movement of a tine piano.
    Timbre t;
    t.partials = {{1.0, 1.0, 1.6}, {2.0, 0.32, 0.55}, {3.0, 0.10, 0.30}, {4.0, 0.05, 0.18}, {7.0, 0.035, 0.045}};
    t.attackSeconds = 0.004;
    t.releaseSeconds = 0.14;
    t.decayKeyTracking = 0.35;
    t.tremoloHz = 4.2;
    t.tremoloDepth = 0.10;
    return t;
}

Timbre musicBox()
{
    // A clear sine with a touch of octave and two quick metallic partials that make the "ping".
    Timbre t;
    t.partials = {{1.0, 1.0, 1.3}, {2.0, 0.16, 0.35}, {3.0, 0.05, 0.15}, {4.07, 0.06, 0.08}, {6.27, 0.03, 0.03}};
    t.attackSeconds = 0.002;
    t.releaseSeconds = 0.25;
    t.decayKeyTracking = 0.3;
    return t;
}

Timbre harp()
{
    // A plucked string: many harmonics at the start, the upper ones dying first.
    Timbre t;
    for (int n = 1; n <= 10; ++n)
        t.partials.push_back({static_cast<double>(n), std::pow(0.62, n - 1) / n, 1.6 / std::pow(n, 0.8)});
    t.attackSeconds = 0.003;
    t.releaseSeconds = 0.30;
    t.decayKeyTracking = 0.3;
    return t;
}

Timbre softBass()
{
    Timbre t;
    t.partials = {{1.0, 1.0, 2.2}, {2.0, 0.30, 0.8}, {3.0, 0.08, 0.35}};
    t.attackSeconds = 0.010;
    t.releaseSeconds = 0.20;
    return t;
}

Timbre warmPad()
{
    // Three slightly detuned voices with mostly odd, quickly falling harmonics: soft and hollow.
    Timbre t;
    for (double detune : {1.0, 1.0021, 0.9979}) {
        t.partials.push_back({1.0 * detune, 1.0 / 3.0, 0.0});
        t.partials.push_back({2.0 * detune, 0.04, 0.0});
        t.partials.push_back({3.0 * detune, 0.066, 0.0});
        t.partials.push_back({5.0 * detune, 0.016, 0.0});
    }
    t.attackSeconds = 0.45;
    t.releaseSeconds = 0.60;
    t.maxPartialHz = 6000.0;
    return t;
}

Timbre stringPad()
{
    // A soft bowed ensemble: saw-like harmonics falling faster than a saw's, three detuned voices.
    Timbre t;
    for (double detune : {1.0, 1.0032, 0.9968})
        for (int n = 1; n <= 7; ++n)
            t.partials.push_back({n * detune, 1.0 / (3.0 * std::pow(n, 1.7)), 0.0});
    t.attackSeconds = 0.35;
    t.releaseSeconds = 0.55;
    t.tremoloHz = 0.3;
    t.tremoloDepth = 0.08;
    t.maxPartialHz = 7000.0;
    return t;
}

Timbre bell()
{
    // A small soft bell: slightly stretched upper partials give the metallic colour.
    Timbre t;
    t.partials = {{1.0, 1.0, 0.9}, {2.0, 0.30, 0.45}, {3.01, 0.10, 0.22}, {4.17, 0.06, 0.12}, {5.43, 0.03, 0.07}};
    t.attackSeconds = 0.003;
    t.releaseSeconds = 0.05;
    t.decayKeyTracking = 0.2;
    return t;
}

// ---- The program's sounds ------------------------------------------------------------------

Sound beatBeep()
{
    // A clean 960 Hz "bip" of 0.1 s: a sine with a faint octave, soft ramps at both ends.
    Timbre t;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.05, 0.0}};
    t.attackSeconds = 0.004;
    t.releaseSeconds = 0.012;
    const std::size_t frames = framesFor(0.1);
    Sound sound = monoOfLength(renderTone(t, 960.0, 0.1 - t.releaseSeconds - 1.0 / kRate), frames);
    applyFades(sound.channels[0], 0.0, 0.002);
    normalizePeak(sound, -6.0);
    return sound;
}

Sound stopChime()
{
    // Two soft bell notes a fifth apart, A5 then D5, the first still ringing under the second.
    const std::size_t frames = framesFor(0.7);
    const Timbre t = bell();
    Buffer out(frames, 0.0);
    mixInto(out, renderTone(t, midiToHz(81), 0.65), 0, 0.8);
    mixInto(out, renderTone(t, midiToHz(74), 0.45), framesFor(0.2), 1.0);
    Sound sound = monoOfLength(std::move(out), frames);
    applyFades(sound.channels[0], 0.0, 0.18);
    normalizePeak(sound, -4.0);
    return sound;
}

Sound flatLineAlarm()
{
    // A steady 950 Hz alarm tone with a little odd-harmonic edge. It reaches full level within a
    // few milliseconds, so it sounds the same however often it is restarted.
    Timbre t;
    t.partials = {{1.0, 1.0, 0.0}, {2.0, 0.04, 0.0}, {3.0, 0.16, 0.0}, {5.0, 0.04, 0.0}};
    t.attackSeconds = 0.006;
    t.releaseSeconds = 0.025;
    const std::size_t frames = framesFor(0.6);
    Sound sound = monoOfLength(renderTone(t, 950.0, 0.6 - t.releaseSeconds - 1.0 / kRate), frames);
    applyFades(sound.channels[0], 0.0, 0.002);
    normalizePeak(sound, -6.0);
    return sound;
}

Sound rightChime()
{
    // C6 E6 G6 C7, one every 65 ms, on a bright glockenspiel-like bell; the top note rings on.
    Timbre t;
    t.partials = {{1.0, 1.0, 0.55}, {2.0, 0.18, 0.20}, {2.76, 0.16, 0.10}, {5.40, 0.06, 0.04}};
    t.attackSeconds = 0.002;
    t.releaseSeconds = 0.05;
    t.decayKeyTracking = 0.2;
    const std::size_t frames = framesFor(0.55);
    Buffer out(frames, 0.0);
    const std::array<int, 4> notes = {84, 88, 91, 96};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double start = 0.065 * static_cast<double>(i);
        mixInto(out, renderTone(t, midiToHz(notes[i]), 0.5 - start), framesFor(start), i + 1 == notes.size() ? 1.0 : 0.7);
    }
    Sound sound = monoOfLength(std::move(out), frames);
    applyFades(sound.channels[0], 0.0, 0.12);
    normalizePeak(sound, -3.0);
    return sound;
}

Sound wrongBuzz()
{
    // Two band-limited saw waves near 150 Hz that beat against each other, a fast 32 Hz flutter
    // and a little filtered noise: a low, rough "bzzz" that cannot be mistaken for a melody.
    const std::size_t frames = framesFor(0.5);
    Timbre saw;
    for (int n = 1; n <= 48; ++n)
        saw.partials.push_back({static_cast<double>(n), std::pow(0.93, n - 1) / n, 0.0});
    saw.attackSeconds = 0.008;
    saw.releaseSeconds = 0.05;
    saw.maxPartialHz = 9000.0;
    const double hold = 0.5 - saw.releaseSeconds - 1.0 / kRate;
    Buffer out(frames, 0.0);
    mixInto(out, renderTone(saw, 150.0, hold), 0, 0.6);
    mixInto(out, renderTone(saw, 153.5, hold), 0, 0.45);

    NoiseSource noise(0x51C0FFEEull);
    double lowPassed = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        lowPassed += 0.15 * (noise.nextSigned() - lowPassed);
        const double t = static_cast<double>(i) / kRate;
        const double flutter = 1.0 - 0.25 * (0.5 - 0.5 * std::cos(2.0 * kPi * 32.0 * t));
        out[i] = out[i] * flutter + 0.05 * lowPassed;
    }
    Sound sound = monoOfLength(std::move(out), frames);
    applyFades(sound.channels[0], 0.008, 0.05);
    normalizePeak(sound, -5.0);
    return sound;
}

Sound musicA()
{
    // A gentle waltz in F major, 3/4 at 80 beats a minute (0.75 s a beat): 17 bars of exactly
    // 2.25 s make the 38.25 s. One bar of accompaniment, then four four-bar phrases of an
    // electric-piano tune; the last phrase comes to rest on the tonic in bar 17.
    constexpr double kBeat = 0.75;
    constexpr int kBeatsPerBar = 3;
    const std::array<Chord, 17> chords = {{{F},
                                           {F},
                                           {D, true},
                                           {Bb},
                                           {C},
                                           {F},
                                           {A, true},
                                           {Bb},
                                           {C},
                                           {D, true},
                                           {Bb},
                                           {F},
                                           {C},
                                           {Bb},
                                           {G, true},
                                           {C},
                                           {F}}};

    // The tune, as (bar, beat in bar, length in beats, MIDI note); bars and beats count from 1.
    struct TuneNote {
        int bar;
        double beat;
        double beats;
        int midi;
    };
    const std::vector<TuneNote> tune = {
        {2, 1, 2, 69},  {2, 3, 1, 72},  {3, 1, 2, 77},  {3, 3, 1, 74},  {4, 1, 2, 74},  {4, 3, 1, 70},
        {5, 1, 1, 72},  {5, 2, 1, 70},  {5, 3, 1, 67},  {6, 1, 2, 69},  {6, 3, 1, 72},  {7, 1, 2, 76},
        {7, 3, 1, 72},  {8, 1, 1, 74},  {8, 2, 1, 77},  {8, 3, 1, 74},  {9, 1, 3, 72},  {10, 1, 2, 81},
        {10, 3, 1, 77}, {11, 1, 2, 77}, {11, 3, 1, 74}, {12, 1, 1, 72}, {12, 2, 1, 77}, {12, 3, 1, 81},
        {13, 1, 2, 79}, {13, 3, 1, 76}, {14, 1, 2, 77}, {14, 3, 1, 74}, {15, 1, 2, 70}, {15, 3, 1, 74},
        {16, 1, 1, 72}, {16, 2, 1, 67}, {16, 3, 1, 64}, {17, 1, 3, 65},
    };

    std::vector<Note> melody, comp, bass, pad;
    for (const TuneNote &n : tune) {
        const double start = (n.bar - 1) * kBeatsPerBar + (n.beat - 1);
        const double velocity = n.beat == 1 ? 0.85 : 0.72;
        melody.push_back({start, n.beats * 0.97, static_cast<double>(n.midi), velocity});
    }
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord &chord = chords[bar];
        const double barStart = static_cast<double>(bar) * kBeatsPerBar;
        const bool last = bar + 1 == chords.size();
        bass.push_back({barStart, last ? 3.0 : 2.9, static_cast<double>(placeInRange(chord.root, 36)), 0.75});
        for (int tone : chord.tones()) {
            const double compMidi = placeInRange(tone, 53);
            if (last) {
                comp.push_back({barStart, 3.0, compMidi, 0.30});
            } else {
                comp.push_back({barStart + 1, 0.8, compMidi, 0.30});
                comp.push_back({barStart + 2, 0.8, compMidi, 0.24});
            }
            pad.push_back({barStart, 3.0, static_cast<double>(placeInRange(tone, 57)), 0.20});
        }
    }

    const std::size_t frames = kMusicAFrames;
    Sound mix = silentStereo(frames);
    playPart(mix, electricPiano(), melody, kBeat, -0.05, 1.0);
    playPart(mix, electricPiano(), comp, kBeat, -0.3, 0.9);
    playPart(mix, softBass(), bass, kBeat, 0.0, 0.55);
    playPart(mix, warmPad(), pad, kBeat, -0.05, 1.0);
    finishMusic(mix, 0.25, 0.82, 0.5, 1.5);
    return mix;
}

Sound musicB()
{
    // A calm piece in D major, 4/4 with one beat every 0.7 s (about 86 a minute): a bar of harp
    // arpeggio, four four-bar phrases of a music-box tune doubled softly by a flute, and a final
    // D major chord that rings through the last 2.75 s. Brighter and more flowing than the waltz.
    constexpr double kBeat = 0.7;
    constexpr int kBeatsPerBar = 4;
    const std::array<Chord, 17> chords = {{{D},
                                           {D},
                                           {A},
                                           {B, true},
                                           {Fs, true},
                                           {G},
                                           {D},
                                           {G},
                                           {A},
                                           {B, true},
                                           {G},
                                           {D},
                                           {A},
                                           {G},
                                           {E, true},
                                           {A},
                                           {D}}};

    struct TuneNote {
        int bar;
        double beat;
        double beats;
        int midi;
    };
    const std::vector<TuneNote> tune = {
        {2, 1, 1, 66},  {2, 2, 1, 69},  {2, 3, 2, 74},  {3, 1, 1, 73},  {3, 2, 1, 76},  {3, 3, 2, 69},
        {4, 1, 1, 71},  {4, 2, 1, 74},  {4, 3, 1, 78},  {4, 4, 1, 74},  {5, 1, 3, 73},  {5, 4, 1, 69},
        {6, 1, 2, 71},  {6, 3, 1, 74},  {6, 4, 1, 71},  {7, 1, 2, 69},  {7, 3, 2, 66},  {8, 1, 1, 67},
        {8, 2, 1, 71},  {8, 3, 1, 74},  {8, 4, 1, 76},  {9, 1, 1, 69},  {9, 2, 1, 73},  {9, 3, 2, 76},
        {10, 1, 2, 78}, {10, 3, 1, 74}, {10, 4, 1, 71}, {11, 1, 2, 74}, {11, 3, 1, 71}, {11, 4, 1, 67},
        {12, 1, 1, 69}, {12, 2, 1, 74}, {12, 3, 2, 78}, {13, 1, 3, 76}, {13, 4, 1, 73}, {14, 1, 1, 71},
        {14, 2, 1, 74}, {14, 3, 2, 79}, {15, 1, 1, 79}, {15, 2, 1, 76}, {15, 3, 2, 71}, {16, 1, 1, 69},
        {16, 2, 1, 73}, {16, 3, 1, 76}, {16, 4, 1, 73}, {17, 1, 3.5, 74},
    };

    std::vector<Note> box, flute, arpeggio, bass, pad;
    for (const TuneNote &n : tune) {
        const double start = (n.bar - 1) * kBeatsPerBar + (n.beat - 1);
        const double velocity = (n.beat == 1 || n.beat == 3) ? 0.85 : 0.72;
        box.push_back({start, n.beats * 0.9, n.midi + 12.0, velocity});
        flute.push_back({start, n.beats * 0.95, static_cast<double>(n.midi), velocity});
    }
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord &chord = chords[bar];
        const double barStart = static_cast<double>(bar) * kBeatsPerBar;
        const int root = placeInRange(chord.root, 50);
        const bool last = bar + 1 == chords.size();
        bass.push_back({barStart, last ? 3.9 : 3.8, static_cast<double>(placeInRange(chord.root, 38)), 0.7});
        for (int tone : chord.tones())
            pad.push_back({barStart, last ? 3.9 : 4.0, static_cast<double>(placeInRange(tone, 57)), 0.16});
        if (last) {
            // A slow roll up the final chord instead of the running eighths.
            const std::array<int, 6> roll = {0, 7, 12, 12 + chord.third(), 19, 24};
            for (std::size_t i = 0; i < roll.size(); ++i)
                arpeggio.push_back({barStart + 0.25 * i, 3.0, static_cast<double>(root + roll[i]), 0.30});
        } else {
            // Up and down through the chord in eighths: root, fifth, octave, tenth, twelfth, ...
            const std::array<int, 8> pattern = {0, 7, 12, 12 + chord.third(), 19, 12 + chord.third(), 12, 7};
            for (std::size_t i = 0; i < pattern.size(); ++i)
                arpeggio.push_back(
                    {barStart + 0.5 * i, 1.0, static_cast<double>(root + pattern[i]), i % 2 == 0 ? 0.30 : 0.24});
        }
    }

    Timbre flutey;
    flutey.partials = {{1.0, 1.0, 0.0}, {2.0, 0.10, 0.0}, {3.0, 0.04, 0.0}};
    flutey.attackSeconds = 0.06;
    flutey.releaseSeconds = 0.18;
    flutey.tremoloHz = 5.0;
    flutey.tremoloDepth = 0.10;

    const std::size_t frames = kMusicBFrames;
    Sound mix = silentStereo(frames);
    playPart(mix, musicBox(), box, kBeat, 0.15, 0.92);
    playPart(mix, flutey, flute, kBeat, 0.05, 0.27);
    playPart(mix, harp(), arpeggio, kBeat, -0.4, 0.8);
    playPart(mix, softBass(), bass, kBeat, 0.0, 0.6);
    playPart(mix, stringPad(), pad, kBeat, 0.0, 1.1);
    finishMusic(mix, 0.3, 0.86, 0.5, 1.5);
    return mix;
}

std::span<const SoundFile> soundFiles()
{
    static constexpr std::array<SoundFile, 7> kFiles = {{
        {"0.wav", &stopChime},
        {"1.wav", &beatBeep},
        {"2.wav", &flatLineAlarm},
        {"11.wav", &musicA},
        {"12.wav", &musicB},
        {"Im.wav", &rightChime},
        {"Buzz.wav", &wrongBuzz},
    }};
    return kFiles;
}

std::vector<std::int16_t> toPcm16(const Sound &sound)
{
    const std::size_t frames = sound.frames();
    const std::size_t channels = sound.channels.size();
    std::vector<std::int16_t> pcm(frames * channels);
    for (std::size_t c = 0; c < channels; ++c) {
        const Buffer &channel = sound.channels[c];
        for (std::size_t i = 0; i < frames; ++i) {
            const double scaled = std::clamp(std::round(channel[i] * 32767.0), -32768.0, 32767.0);
            pcm[i * channels + c] = static_cast<std::int16_t>(scaled);
        }
    }
    return pcm;
}

} // namespace quorvel::synth
