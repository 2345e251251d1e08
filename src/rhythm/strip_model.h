#pragma once

#include "rhythm/rhythms.h"
#include "rhythm/wave.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace ecg {

// One strip's ECG as data: the waves that make the signal, and what they mean (the beats,
// the atrial waves, what the diagnosis picture emphasises), for the markings of the pictures.
// Times are seconds from the strip's left edge.

struct BeatInfo {
    char kind = 'N';    // the row's letter
    int mark = -1;      // the index of its beat mark; -1 for the beat that leads in
    double peak = 0;    // the QRS's main peak, or the fibrillation wave's crest
    bool hasComplex = false;
    double qrsOnset = 0;
    double qrsEnd = 0;
    double tEnd = 0;    // end of the T wave
    bool wide = false;  // QRS 0.12 s or more
    int atrial = -1;    // index of the atrial wave conducted to (or retrograde from) this beat
};

struct AtrialInfo {
    double onset = 0;
    double apex = 0;
    double end = 0;
    double amplitude = 0; // mV
    bool flutter = false; // an F wave of flutter rather than a P wave
    int beat = -1;        // the beat it belongs to; -1 for P waves not conducted and F waves
    // A sinus P wave that goes on through a ventricular rhythm, conducted to nothing. The
    // pictures leave it unmarked: on the monitor such P waves are mostly lost in the wide
    // complexes, and the atrial rhythm counts as not measurable there.
    bool dissociated = false;
};

enum class EmphasisKind { Circle, Pause, Interval };

struct Emphasis {
    EmphasisKind kind;
    double from;
    double to;
};

class StripModel {
public:
    std::vector<Wave> waves; // sorted by start
    std::vector<BeatInfo> beats;
    std::vector<AtrialInfo> atrial;
    std::vector<Emphasis> emphasis;
    // Atrial fibrillation: the f waves' crests and troughs in turn (time, mV from the baseline).
    std::vector<std::pair<double, double>> fibrillationTurns;
    std::string_view lead; // the row's lead where it is not lead II

    double value(double t) const;
    // Values at `count` times t0, t0 + dt, … written to `out`.
    void sample(double t0, double dt, std::span<float> out) const;
};

// The beat marks the beats are tied to, as positions in twips: a beat's peak lies at columns
// p/15 − 5 … p/15 + 12 for the mark's position p in each list (the title and most cases test one
// list twice).
struct MarkLists {
    std::span<const int> first;
    std::span<const int> second;
    // The picture's right edge, in columns: a mark that lies on the picture has its complex in
    // view there, peaking just inside the edge where its window would let it fall past it.
    double rightEdge = std::numeric_limits<double>::infinity();
};

// How far right the signal is built: past the widest picture.
inline constexpr double kStripSeconds = 7.0;

StripModel buildStrip(const RhythmRow &row, MarkLists marks, std::uint64_t seed);

// The row's beats at given times instead: one peak (seconds from the strip's left edge) for each
// letter of `row.beats` but the P waves that are not conducted; each peak is drawn in the middle
// of the pixel column it falls in. What a strip that belongs to no case is drawn from.
StripModel buildStripAt(const RhythmRow &row, std::span<const double> peaks, std::uint64_t seed);

} // namespace ecg
