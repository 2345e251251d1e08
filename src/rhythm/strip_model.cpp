#include "rhythm/strip_model.h"

#include "common/check.h"
#include "common/units.h"
#include "rhythm/random.h"
#include "rhythm/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace ecg {
namespace {

constexpr double kDefaultShift = 3; // px from a mark's column to its peak
constexpr double kWindowBefore = 5; // a peak may lie this many columns before the mark …
constexpr double kWindowAfter = 12; // … or this many after it

bool isBlockedP(char c) { return c == 'p'; }

bool hasComplex(char kind) { return kind != 'F' && kind != '-' && !isBlockedP(kind); }

int cycleNumber(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

ComplexShape shapeOf(char kind, ComplexShape conducted)
{
    switch (kind) {
    case 'V': return ComplexShape::VentricularA;
    case 'W': return ComplexShape::VentricularB;
    case 'U': return ComplexShape::VentricularC;
    case 'E': return ComplexShape::Escape;
    case 'X': return ComplexShape::Agonal;
    case 'I': return ComplexShape::Pulseless;
    default: return conducted; // N, A, J
    }
}

// Where each mark's peak may lie, in columns, and where it would lie by default.
struct PeakWindow {
    double low;
    double high;
    double target;
};

std::vector<PeakWindow> peakWindows(const RhythmRow &row, MarkLists marks)
{
    QUORVEL_CHECK(marks.first.size() == marks.second.size());
    std::vector<PeakWindow> windows;
    for (std::size_t i = 0; i < marks.first.size(); ++i) {
        const double a = twipsToPx(marks.first[i]);
        const double b = twipsToPx(marks.second[i]);
        const double shift = i < row.shifts.size() ? row.shifts[i] : kDefaultShift;
        windows.push_back({std::ceil(std::max(a, b) - kWindowBefore), std::floor(std::min(a, b) + kWindowAfter),
                           std::min(a, b) + shift});
    }
    return windows;
}

// Beats that keep one rhythm are spaced exactly evenly: one cycle length d for the row and
// one start x0 per group, as close to the marks' own columns as every window allows.
void keepCadence(const RhythmRow &row, const std::vector<PeakWindow> &windows, std::vector<double> &columns)
{
    struct Member {
        std::size_t beat;
        int group;
        int cycle;
    };
    std::vector<Member> members;
    double firstCycleSpan = 0;
    for (int g = 0; g < 2; ++g) {
        const std::string_view c = row.cadence[static_cast<std::size_t>(g)];
        for (std::size_t i = 0; i < c.size() && i < windows.size(); ++i)
            if (cycleNumber(c[i]) >= 0)
                members.push_back({i, g, cycleNumber(c[i])});
    }
    if (members.size() < 2)
        return;
    // Least-squares cycle length of the first group, as the centre of the search.
    {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const Member &m : members)
            if (m.group == 0) {
                const double x = m.cycle, y = windows[m.beat].target;
                n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
            }
        firstCycleSpan = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    }
    double bestCost = std::numeric_limits<double>::infinity();
    double bestD = 0;
    std::array<double, 2> bestStart{};
    for (double d = firstCycleSpan - 10; d <= firstCycleSpan + 10; d += 0.01) {
        double cost = 0;
        std::array<double, 2> start{};
        bool feasible = true;
        for (int g = 0; g < 2 && feasible; ++g) {
            double low = -1e9, high = 1e9, sum = 0;
            int count = 0;
            for (const Member &m : members)
                if (m.group == g) {
                    const PeakWindow &w = windows[m.beat];
                    low = std::max(low, w.low - m.cycle * d);
                    high = std::min(high, w.high - m.cycle * d);
                    sum += w.target - m.cycle * d;
                    ++count;
                }
            if (count == 0)
                continue;
            if (low > high) {
                feasible = false;
                break;
            }
            start[static_cast<std::size_t>(g)] = std::clamp(sum / count, low, high);
            for (const Member &m : members)
                if (m.group == g) {
                    const double e = start[static_cast<std::size_t>(g)] + m.cycle * d - windows[m.beat].target;
                    cost += e * e;
                }
        }
        if (feasible && cost < bestCost) {
            bestCost = cost;
            bestD = d;
            bestStart = start;
        }
    }
    if (!std::isfinite(bestCost))
        return; // no even spacing fits: the beats keep their own columns
    for (const Member &m : members)
        columns[m.beat] = bestStart[static_cast<std::size_t>(m.group)] + m.cycle * bestD;
}

// Shapes move a little from beat to beat, as a real trace does.
double vary(Random &random, double spread) { return 1 + random.between(-spread, spread); }

void addShifted(std::vector<Wave> &out, std::span<const Wave> shape, double onset, double scale)
{
    for (Wave w : shape) {
        w.at += onset;
        w.amplitude *= scale;
        out.push_back(w);
    }
}

// A run of alternating crests and troughs at the given extreme times, each wave reaching
// from its neighbour's apex to the next: a continuous undulation (f waves, fibrillation).
// Each wave rounded, or as `profiles` says.
void addUndulation(std::vector<Wave> &out, const std::vector<double> &times, const std::vector<double> &amplitudes,
                   const std::vector<WaveProfile> &profiles = {})
{
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double before = i > 0 ? times[i] - times[i - 1] : (times.size() > 1 ? times[1] - times[0] : 0.1);
        const double after = i + 1 < times.size() ? times[i + 1] - times[i] : before;
        const WaveProfile profile = i < profiles.size() ? profiles[i] : WaveProfile::Smooth;
        out.push_back({times[i], amplitudes[i], before, after, profile});
    }
}

struct Builder {
    const RhythmRow &row;
    Random random;
    StripModel model;

    void placeBeats(const std::vector<double> &columns, std::string_view marksOnly);
    void addComplexes();
    void addAtrialPerBeat();
    void addBlockedP(std::string_view pattern);
    void addMarchingSinusP();
    void addFlutter();
    void addFibrillation();
    void addVentricularFibrillation();
    void addIndependentP();
    void addEmphasis();

    double prOf(int conductedIndex) const
    {
        if (!row.prs.empty())
            return row.prs[static_cast<std::size_t>(conductedIndex) % row.prs.size()];
        return row.pr;
    }

    int addAtrial(AtrialShape shape, double onset, int beat)
    {
        const std::span<const Wave> waves = atrialWaves(shape);
        const double scale = vary(random, 0.05);
        addShifted(model.waves, waves, onset, scale);
        model.atrial.push_back({onset, onset + waves.front().at, onset + groupEnd(waves),
                                waves.front().amplitude * scale, false, beat});
        return static_cast<int>(model.atrial.size()) - 1;
    }
};

void Builder::placeBeats(const std::vector<double> &columns, std::string_view marksOnly)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BeatInfo b;
        b.kind = marksOnly[i];
        b.mark = static_cast<int>(i);
        b.peak = secondsAt(std::round(columns[i]) + 0.5); // the middle of the peak's column
        b.hasComplex = hasComplex(b.kind);
        model.beats.push_back(b);
    }
    // One beat before the first mark, so that the strip opens in the middle of the rhythm
    // rather than on its first beat. It comes one basic cycle earlier: the first interval
    // between two beats of the first beat's kind, not a premature beat's coupling interval.
    if (row.leadIn && model.beats.size() >= 2 && model.beats[0].hasComplex) {
        double cycle = model.beats[1].peak - model.beats[0].peak;
        for (std::size_t i = 0; i + 1 < model.beats.size(); ++i)
            if (model.beats[i].kind == model.beats[0].kind && model.beats[i + 1].kind == model.beats[0].kind) {
                cycle = model.beats[i + 1].peak - model.beats[i].peak;
                break;
            }
        BeatInfo lead = model.beats[0];
        lead.mark = -1;
        lead.peak -= cycle;
        model.beats.insert(model.beats.begin(), lead);
    }
}

// A run's first P′ peaks this long after the end of the T wave it notches; that T comes at most
// this much sooner for it.
constexpr double kPastT = 0.01;
constexpr double kSoonerAtMost = 0.05;

void Builder::addComplexes()
{
    const std::vector<BeatInfo> &beats = model.beats;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        BeatInfo &b = model.beats[i];
        if (!b.hasComplex)
            continue;
        const ComplexShape shape = shapeOf(b.kind, row.conducted);
        const ComplexRow &complex = complexRow(shape);
        b.qrsOnset = b.peak - mainPeakOffset(shape);
        b.qrsEnd = b.qrsOnset + groupEnd(complex.qrs);
        b.wide = complex.wide;
        addShifted(model.waves, complex.qrs, b.qrsOnset, vary(random, 0.025));

        // Repolarisation shortens with the rate: the T wave moves in towards the QRS.
        const double rr = i > 0 ? b.peak - beats[i - 1].peak
                                : (beats.size() > 1 ? beats[1].peak - b.peak : 1.0);
        const double s = std::clamp(std::sqrt(rr), 0.55, 1.1);
        const double qrsLength = groupEnd(complex.qrs);
        const double tScale = row.tScale * vary(random, 0.05);
        std::vector<Wave> t;
        for (Wave w : complex.t) {
            w.at = b.qrsOnset + qrsLength + (w.at - qrsLength) * s;
            w.rise *= s;
            w.fall *= s;
            w.amplitude *= tScale;
            t.push_back(w);
        }
        // The first P′ of a run of ectopic atrial beats comes early, on the T wave of the beat
        // before it. That T ends a little sooner (its QT some hundredths of a second shorter), so
        // that the P′ peaks just past it, on its down-slope, and notches it rather than merging
        // with its crest: the run's start shows its P′, plainly not a sinus P.
        if (i + 2 < beats.size() && b.kind != 'A' && beats[i + 1].kind == 'A' && beats[i + 2].kind == 'A' &&
            !t.empty()) {
            const ComplexShape next = shapeOf('A', row.conducted);
            const double pApex = beats[i + 1].peak - mainPeakOffset(next) - row.ectopicPr +
                                 atrialWaves(AtrialShape::Ectopic).front().at;
            const double sooner = std::clamp(t.front().at + t.front().fall + kPastT - pApex, 0.0, kSoonerAtMost);
            for (Wave &w : t)
                w.at -= sooner;
        }
        b.tEnd = b.qrsEnd;
        for (const Wave &w : t) {
            model.waves.push_back(w);
            b.tEnd = std::max(b.tEnd, w.end());
        }
    }
}

void Builder::addAtrialPerBeat()
{
    // Within a run of atrial ectopic beats the focus fires at a steady rate; the QRS peaks, each in
    // the middle of its pixel column, are a column early or late. Each P′ keeps the same distance
    // from the beat before it, at the run's shortest cycle, so that it sits on the same point of
    // that beat's T wave every time; the P′R takes up the column instead, and never falls below the
    // row's P′R.
    double shortestRunCycle = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < model.beats.size(); ++i)
        if (model.beats[i].kind == 'A' && model.beats[i - 1].kind == 'A')
            shortestRunCycle = std::min(shortestRunCycle, model.beats[i].peak - model.beats[i - 1].peak);
    int conducted = 0;
    for (std::size_t i = 0; i < model.beats.size(); ++i) {
        BeatInfo &b = model.beats[i];
        if (b.mark < 0)
            continue; // the leading beat's P wave lies before the strip
        const int beat = static_cast<int>(i);
        switch (b.kind) {
        case 'N':
            if (row.atrial == AtrialActivity::PerBeat)
                b.atrial = addAtrial(AtrialShape::Sinus, b.qrsOnset - prOf(conducted), beat);
            ++conducted;
            break;
        case 'A': {
            double onset = b.qrsOnset - row.ectopicPr;
            if (i > 0 && model.beats[i - 1].kind == 'A')
                onset = model.beats[i - 1].qrsOnset + shortestRunCycle - row.ectopicPr;
            b.atrial = addAtrial(AtrialShape::Ectopic, onset, beat);
            break;
        }
        case 'J': b.atrial = addAtrial(AtrialShape::Retrograde, b.qrsOnset + row.retrogradeStart, beat); break;
        default: break;
        }
    }
}

// Each run of P waves that are not conducted is spaced evenly between the P waves around it,
// passing over marks that have none (the sinus P wave hidden in a ventricular premature beat);
// a run at the end continues the last P-P interval.
void Builder::addBlockedP(std::string_view pattern)
{
    int markCount = 0;
    for (const BeatInfo &b : model.beats)
        markCount = std::max(markCount, b.mark + 1);
    auto pOnsetOfMark = [&](int mark) -> std::optional<double> {
        for (const BeatInfo &b : model.beats)
            if (b.mark == mark && b.atrial >= 0)
                return model.atrial[static_cast<std::size_t>(b.atrial)].onset;
        return std::nullopt;
    };
    auto pOnsetNear = [&](int mark, int step) -> std::optional<double> {
        for (; mark >= 0 && mark < markCount; mark += step)
            if (const std::optional<double> onset = pOnsetOfMark(mark))
                return onset;
        return std::nullopt;
    };
    int marksBefore = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        if (!isBlockedP(pattern[i])) {
            ++marksBefore;
            ++i;
            continue;
        }
        int length = 0;
        while (i < pattern.size() && isBlockedP(pattern[i]))
            ++length, ++i;
        const std::optional<double> a = pOnsetNear(marksBefore - 1, -1);
        const std::optional<double> b = pOnsetNear(marksBefore, 1);
        if (!a)
            continue;
        double step = 0;
        if (b) {
            step = (*b - *a) / (length + 1);
        } else {
            for (const AtrialInfo &p : model.atrial) // the P wave drawn last before this one
                if (p.onset < *a)
                    step = step == 0 ? *a - p.onset : std::min(step, *a - p.onset);
        }
        if (step <= 0)
            continue;
        for (int k = 1; k <= length; ++k)
            addAtrial(AtrialShape::Sinus, *a + k * step, -1);
    }
}

// The sinus node goes on at the cycle of the last two sinus P waves, whatever the ventricles do.
void Builder::addMarchingSinusP()
{
    std::vector<double> sinus;
    for (const BeatInfo &b : model.beats)
        if (b.kind == 'N' && b.atrial >= 0)
            sinus.push_back(model.atrial[static_cast<std::size_t>(b.atrial)].onset);
    if (sinus.size() < 2)
        return;
    const double cycle = sinus.back() - sinus[sinus.size() - 2];
    for (double t = sinus.back() + cycle; t < kStripSeconds; t += cycle) {
        addAtrial(AtrialShape::Sinus, t, -1);
        model.atrial.back().dissociated = true;
    }
}

// Flutter: a continuous sawtooth, `flutterConduction` (or `flutterRatios`) F waves per beat, the conducted one
// `flutterLead` before each QRS; slow descent, quick return, no isoelectric line between.
void Builder::addFlutter()
{
    std::vector<double> troughs;
    // F waves from beat i to the next: the row's one ratio, or its ratios in turn
    auto ratio = [this](std::size_t i) {
        return row.flutterRatios.empty() ? row.flutterConduction : row.flutterRatios[i % row.flutterRatios.size()];
    };
    const std::vector<BeatInfo> &beats = model.beats;
    for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
        const int n = ratio(i);
        const double from = beats[i].qrsOnset - row.flutterLead;
        const double cycle = (beats[i + 1].qrsOnset - beats[i].qrsOnset) / n;
        if (i == 0)
            for (double t = from - cycle; t > -0.5; t -= cycle)
                troughs.insert(troughs.begin(), t);
        for (int k = 0; k < n; ++k)
            troughs.push_back(from + k * cycle);
    }
    if (beats.size() >= 2) {
        const double cycle = (beats.back().qrsOnset - beats[beats.size() - 2].qrsOnset) / ratio(beats.size() - 2);
        for (double t = beats.back().qrsOnset - row.flutterLead; t < kStripSeconds + 0.5; t += cycle)
            troughs.push_back(t);
    }
    for (std::size_t i = 0; i < troughs.size(); ++i) {
        const double before = i > 0 ? troughs[i] - troughs[i - 1] : troughs[1] - troughs[0];
        const double after = i + 1 < troughs.size() ? troughs[i + 1] - troughs[i] : before;
        const double depth = -0.32 * vary(random, 0.05);
        model.waves.push_back({troughs[i], depth, 0.72 * before, 0.28 * after, WaveProfile::Straight});
        model.atrial.push_back({troughs[i] - 0.72 * before, troughs[i], troughs[i] + 0.28 * after, depth, true, -1});
    }
}

// Fibrillation of the atria: fine f waves at 350 to 600 per minute, no two alike. Crest follows
// crest after a short cycle (0.100 to 0.116 s) or a long one (0.148 to 0.170 s), mixed at random; the
// trough between two crests stands anywhere from 0.38 to 0.62 of the way across, so that some
// waves lean forward and some back; some come to a point, others are rounded. Their size, trough
// to crest, waxes and wanes over about a second and varies again from one wave to the next, from
// 0.045 to 0.195 mV: fine beside the QRS, yet plain to see, and never so steep as to widen it. Where
// the row asks for it, each wave is instead either small (0.07 to 0.09 mV) or large (0.17 to
// 0.20 mV), at random, and the short cycles (0.100 to 0.106 s) and the long (0.156 to 0.165 s)
// lie further apart: plainly unequal on any stretch of the strip.
void Builder::addFibrillation()
{
    const double phase = random.between(0, 2 * std::numbers::pi);
    auto profile = [&] { return random.uniform() < 0.4 ? WaveProfile::Straight : WaveProfile::Smooth; };
    std::vector<double> times, amplitudes;
    std::vector<WaveProfile> profiles;
    for (double crest = -0.3; crest < kStripSeconds + 0.3;) {
        // the wave's size from trough to crest, waxing and waning, and the share of it above the
        // baseline
        const double swell = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * crest / 1.1 + phase);
        double size = 0.045 + 0.15 * std::clamp(swell + random.between(-0.4, 0.4), 0.0, 1.0);
        if (row.coarseAndFineF)
            size = random.uniform() < 0.5 ? random.between(0.07, 0.09) : random.between(0.17, 0.20);
        const double up = random.between(0.4, 0.6);
        times.push_back(crest);
        amplitudes.push_back(up * size);
        profiles.push_back(profile());
        model.fibrillationTurns.emplace_back(crest, up * size);
        // short and long cycles mixed at random
        double cycle = random.uniform() < 0.5 ? random.between(0.100, 0.116) : random.between(0.148, 0.170);
        if (row.coarseAndFineF) // short and long apart by 0.05 s at least
            cycle = cycle < 0.13 ? 0.100 + (cycle - 0.100) * 0.375 : 0.156 + (cycle - 0.148) * 0.41;
        times.push_back(crest + cycle * random.between(0.38, 0.62));
        amplitudes.push_back(-(1 - up) * size);
        model.fibrillationTurns.emplace_back(times.back(), amplitudes.back());
        profiles.push_back(profile());
        crest += cycle;
    }
    addUndulation(model.waves, times, amplitudes, profiles);
}

// Fibrillation of the ventricles: the crests at the marks, further crests where marks lie far
// apart, troughs between; coarse waves where they are slow, finer ones as they quicken.
void Builder::addVentricularFibrillation()
{
    std::vector<double> crests;
    for (const BeatInfo &b : model.beats)
        crests.push_back(b.peak);
    if (crests.empty())
        return;
    std::vector<double> all;
    const double firstCycle = 0.22;
    for (double t = crests.front() - firstCycle; t > -0.4; t -= firstCycle)
        all.insert(all.begin(), t);
    for (std::size_t i = 0; i < crests.size(); ++i) {
        all.push_back(crests[i]);
        if (i + 1 < crests.size()) {
            const double gap = crests[i + 1] - crests[i];
            const int extra = static_cast<int>(gap / 0.25);
            for (int k = 1; k <= extra; ++k)
                all.push_back(crests[i] + gap * k / (extra + 1));
        }
    }
    const double lastCycle = crests.size() > 1 ? crests.back() - crests[crests.size() - 2] : firstCycle;
    for (double t = crests.back() + lastCycle; t < kStripSeconds + 0.4; t += lastCycle)
        all.push_back(t);

    // The waves wax and wane over a second or two; each crest and trough varies on its own.
    const double phase = random.between(0, 6.283);
    std::vector<double> times, amplitudes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double cycle = i + 1 < all.size() ? all[i + 1] - all[i] : all[i] - all[i - 1];
        const double swell = 0.75 + 0.35 * std::sin(all[i] * 3.7 + phase);
        const double size = std::clamp(cycle * 3.0, 0.3, 0.8) * swell;
        times.push_back(all[i]);
        amplitudes.push_back(size * random.between(0.45, 1.3));
        if (i + 1 < all.size()) {
            times.push_back(all[i] + cycle * random.between(0.3, 0.7));
            amplitudes.push_back(-size * random.between(0.4, 1.1));
        }
    }
    addUndulation(model.waves, times, amplitudes);
}

// Complete AV block: sinus P waves march through at their own rate, conducted to nothing.
void Builder::addIndependentP()
{
    for (double t = row.independentStart; t < kStripSeconds; t += row.independentCycle)
        addAtrial(AtrialShape::Sinus, t, -1);
}

void Builder::addEmphasis()
{
    auto beatOfMark = [&](int mark) -> const BeatInfo * {
        for (const BeatInfo &b : model.beats)
            if (b.mark == mark)
                return &b;
        return nullptr;
    };
    for (std::size_t i = 0; i < row.emphasis.size(); ++i) {
        const BeatInfo *b = beatOfMark(static_cast<int>(i));
        const BeatInfo *next = beatOfMark(static_cast<int>(i) + 1);
        if (!b)
            continue;
        const double start = b->atrial >= 0 ? std::min(b->qrsOnset, model.atrial[static_cast<std::size_t>(b->atrial)].onset)
                                            : b->qrsOnset;
        switch (row.emphasis[i]) {
        case 'O': model.emphasis.push_back({EmphasisKind::Circle, start, b->tEnd}); break;
        case '>':
            if (next) {
                const double nextStart = next->atrial >= 0 ? model.atrial[static_cast<std::size_t>(next->atrial)].onset
                                                           : next->qrsOnset;
                model.emphasis.push_back({EmphasisKind::Pause, b->tEnd, nextStart});
            }
            break;
        case '[':
            if (next)
                model.emphasis.push_back({EmphasisKind::Interval, b->peak, next->peak});
            break;
        default: break;
        }
    }
}

} // namespace

double StripModel::value(double t) const
{
    double v = 0;
    for (const Wave &w : waves) {
        if (w.start() > t)
            break;
        v += w.value(t);
    }
    return v;
}

void StripModel::sample(double t0, double dt, std::span<float> out) const
{
    std::vector<const Wave *> active;
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = t0 + static_cast<double>(i) * dt;
        while (next < waves.size() && waves[next].start() <= t)
            active.push_back(&waves[next++]);
        double v = 0;
        for (std::size_t k = 0; k < active.size();) {
            if (active[k]->end() < t) {
                active[k] = active.back();
                active.pop_back();
                continue;
            }
            v += active[k]->value(t);
            ++k;
        }
        out[i] = static_cast<float>(v);
    }
}

namespace {

// The beats of the row, one per marked letter, peaking in the middle of the given columns,
// with their waves, atrial activity and emphasis.
StripModel drawBeats(const RhythmRow &row, std::string_view marksOnly, const std::vector<double> &columns,
                     std::uint64_t seed)
{
    Builder b{row, Random(seed), {}};
    b.model.lead = row.lead;
    b.placeBeats(columns, marksOnly);
    b.addComplexes();
    switch (row.atrial) {
    case AtrialActivity::PerBeat:
        b.addAtrialPerBeat();
        b.addBlockedP(row.beats);
        if (row.sinusMarchesOn)
            b.addMarchingSinusP();
        break;
    case AtrialActivity::Flutter: b.addFlutter(); break;
    case AtrialActivity::Fibrillation: b.addFibrillation(); break;
    case AtrialActivity::Independent: b.addIndependentP(); break;
    case AtrialActivity::Silent:
        if (marksOnly.find('F') != std::string::npos)
            b.addVentricularFibrillation();
        break;
    }
    b.addEmphasis();
    std::sort(b.model.waves.begin(), b.model.waves.end(),
              [](const Wave &x, const Wave &y) { return x.start() < y.start(); });
    return std::move(b.model);
}

std::string marksOf(std::string_view letters)
{
    std::string marksOnly;
    for (char c : letters)
        if (!isBlockedP(c))
            marksOnly.push_back(c);
    return marksOnly;
}

} // namespace

StripModel buildStrip(const RhythmRow &row, MarkLists marks, std::uint64_t seed)
{
    const std::string marksOnly = marksOf(row.beats);
    QUORVEL_CHECK(marksOnly.size() == marks.first.size());

    const std::vector<PeakWindow> windows = peakWindows(row, marks);
    std::vector<double> columns;
    for (const PeakWindow &w : windows)
        columns.push_back(w.target);
    keepCadence(row, windows, columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = std::clamp(std::round(columns[i]), windows[i].low, windows[i].high);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool complex = marksOnly[i] != 'F' && marksOnly[i] != '-';
        const double markColumn = twipsToPx(std::min(marks.first[i], marks.second[i]));
        const double lastInView = marks.rightEdge - 2; // the peak and a column of the downstroke
        if (complex && markColumn < marks.rightEdge && columns[i] > lastInView)
            columns[i] = std::max(windows[i].low, lastInView);
    }
    return drawBeats(row, marksOnly, columns, seed);
}

StripModel buildStripAt(const RhythmRow &row, std::span<const double> peaks, std::uint64_t seed)
{
    const std::string marksOnly = marksOf(row.beats);
    QUORVEL_CHECK(marksOnly.size() == peaks.size());
    std::vector<double> columns;
    for (const double t : peaks)
        columns.push_back(std::round(pxAt(t) - 0.5)); // the column the peak falls in
    return drawBeats(row, marksOnly, columns, seed);
}

} // namespace ecg
