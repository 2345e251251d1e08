#pragma once

// The textbook criteria of each rhythm, measured on a strip's pixels as a reader with calipers
// would (trace_reader.h), and checked with GoogleTest's assertions: the case strips', the quiz
// strips' and the fresh practice strips' tests hold their strips to the same checks.

#include "trace_reader.h"

#include "sweep/sweep_tables.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

inline double seconds(double px) { return px / kPxPerSecond; }
// A bundle-branch block's QRS lasts 0.12 to 0.16 s; read from the pixels, its ends take in the
// line's ink, a column at each.
inline constexpr double kWideQrsReading = 0.16 + 2 / kPxPerSecond;
inline int columns(double seconds) { return static_cast<int>(std::lround(seconds * kPxPerSecond)); }

struct Beat {
    Complex qrs;
    int onset = 0; // columns
    int end = 0;
    int mark = -1; // on a case's strip, the index of the beat mark whose window holds its peak
};

// A strip's picture, read: its complexes, and on a case's strip the beat mark of each (`marks`).
struct Strip {
    explicit Strip(const QImage &picture, const SweepConfig *marks = nullptr) : trace(picture)
    {
        for (const Complex &c : trace.complexes()) {
            Beat b{c, trace.onsetOf(c), trace.endOf(c), -1};
            if (marks) {
                for (std::size_t i = 0; i < marks->sweepMarks.size(); ++i) {
                    const double p = marks->sweepMarks[i].position / 15.0;
                    if (c.peak >= p - 5 && c.peak <= p + 12)
                        b.mark = static_cast<int>(i);
                }
            }
            beats.push_back(b);
        }
    }

    // Seconds between the peaks of beat i and beat i + 1.
    double rr(std::size_t i) const { return seconds(beats[i + 1].qrs.peak - beats[i].qrs.peak); }
    std::vector<double> rrs() const
    {
        std::vector<double> all;
        for (std::size_t i = 0; i + 1 < beats.size(); ++i)
            all.push_back(rr(i));
        return all;
    }
    double qrsSeconds(const Beat &b) const { return seconds(b.end - b.onset); }
    // Where F or f waves leave no baseline to read a QRS's ends from, its steep strokes still
    // show a narrow complex: they span under 0.07 s (a wide complex's, 0.10 s or more).
    bool steeplyNarrow(const Beat &b) const { return seconds(b.qrs.last - b.qrs.first) < 0.07; }
    bool wide(const Beat &b) const { return qrsSeconds(b) >= 0.12; }
    // Cut by the strip's edge: its width cannot be measured.
    bool cut(const Beat &b) const { return b.onset == 0 || b.end >= trace.width() - 1; }

    // The P wave just before a beat: the last narrow wave (under 0.11 s) that ends before its
    // QRS, within 0.40 s of it and after the previous beat's T wave.
    std::optional<Bump> pBefore(std::size_t i) const
    {
        const Beat &b = beats[i];
        int from = b.onset - columns(0.40);
        if (i > 0)
            from = std::max(from, beats[i - 1].end + columns(0.22));
        std::optional<Bump> last;
        for (const Bump &w : trace.bumps(from, b.onset - 1))
            if (w.start > from && seconds(w.end - w.start) < 0.11 && std::abs(w.height) >= 0.06)
                last = w;
        return last;
    }
    double pr(std::size_t i) const { return seconds(beats[i].onset - pBefore(i)->start); }

    // Upright narrow low waves anywhere outside the QRS complexes: the visible P waves (a P
    // wave stands under 0.25 mV; the T waves here are taller).
    std::vector<Bump> pWaves() const
    {
        std::vector<Bump> found;
        for (const Bump &w : trace.bumps(0, trace.width() - 1)) {
            bool inQrs = false;
            for (const Beat &b : beats)
                inQrs = inQrs || (w.end >= b.onset && w.start <= b.end);
            if (!inQrs && w.height >= 0.08 && w.height < 0.22 && seconds(w.end - w.start) < 0.11 && w.start > 0 &&
                w.end < trace.width() - 1)
                found.push_back(w);
        }
        return found;
    }

    TraceReader trace;
    std::vector<Beat> beats;
};

double spread(const std::vector<double> &v);
double mean(const std::vector<double> &v);
double median(std::vector<double> v);
// The intervals between neighbouring visible P waves: the P-P cycle where no P wave is hidden
// between them.
std::vector<double> ppIntervals(const std::vector<Bump> &p);

// The turning points of the trace from column `from` to `to`, read off the middle of the ink:
// alternating crests and troughs, each one pixel (0.03 mV) or more beyond the one before it; the
// last, still open, left out.
struct Extreme {
    int x;        // the middle of a flat top or bottom
    double level; // mV
    bool cut;     // reached at `from`: where the stretch was cut, no wave's
};

std::vector<Extreme> extremesOf(const TraceReader &trace, int from, int to);

// The f waves between the beats, after the T waves: a wave's size is its crest over the troughs
// beside it; its spacing, crest to crest.
struct FWaves {
    std::vector<double> sizes;   // mV
    std::vector<double> spacing; // s
};

FWaves fWavesOf(const Strip &s);
// The beats that end a group of a second-degree block: a pause follows them, longer than 1.3 of
// the shortest RR.
std::vector<std::size_t> groupEnds(const Strip &s);
// The F-F cycles of flutter, from the troughs of the sawtooth away from the QRS complexes (where
// it runs into a QRS or a T wave and a trough does not show, the double gap is left out).
std::vector<double> flutterCycles(const Strip &s);

// ---- The criteria, each a rhythm's (or a part of it): the parameters are what differs from strip
// to strip.

void expectQrsWidths(const Strip &s, const char *rule, bool perMark);
void expectRegularRate(const Strip &s, double low, double high);
void expectSinusConduction(const Strip &s);
void expectSinusArrhythmia(const Strip &s);
void expectSinusArrest(const Strip &s);
void expectAtrialTachycardiaRun(const Strip &s, bool sinusOnBothSides);
void expectRunsFirstPPrime(const Strip &s, bool sinusOnBothSides);
void expectAtrialPremature(const Strip &s);
void expectAtrialFlutter(const Strip &s);
void expectAtrialFibrillation(const Strip &s);
void expectFWaves(const Strip &s);
void expectJunctionalPremature(const Strip &s, bool pBeforeShows, bool isCase);
void expectJunctionalOwnRhythm(const Strip &s, bool pBeforeShows);
void expectVentricularPremature(const Strip &s, bool compensates);
void expectGroupBeats(const Strip &s, int period);
void expectMultifocal(const Strip &s, double couplingSpread);
void expectVentricularTachycardia(const Strip &s, double low, double high, double sinusRate);
void expectVentricularFibrillation(const Strip &s);
void expectCardiacArrest(const Strip &s, std::size_t complexes, int flatFrom);
void expectPulseless(const Strip &s);
void expectFirstDegreeBlock(const Strip &s, double low, double high);
void expectTypeOneBlock(const Strip &s, bool atrialRateChecked);
void expectTypeTwoBlock(const Strip &s, bool runRequired);
void expectThirdDegreeBlock(const Strip &s, double casePp);
void expectRightBundleBranchBlock(const Strip &s);
void expectLeftBundleBranchBlock(const Strip &s);
void expectPreExcitation(const Strip &s, const TraceReader &fine);
// Junctional beats: a retrograde P' just before the QRS (inverted, P'R under 0.12 s), or none
// before it (hidden in the QRS or after it), never an upright sinus P.
void expectJunctionalP(const Strip &s, std::size_t i, bool pBeforeShows);
