// Each case's monitor strip and each quiz question's strip, measured on its pixels, meets the
// textbook criteria of the rhythm it is named after (a question's strip: the rhythm of its
// right caption): rates, regularity, QRS width and shape, the P waves and their relation to the
// QRS. Every check is a row per strip; the question strips of a rhythm join the rows of its case.

#include "trace_reader.h"

#include "catalogue/case_catalogue.h"
#include "quizbank/question_bank.h"
#include "strips/quiz_pictures.h"
#include "strips/strip_pictures.h"
#include "sweep/sweep_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using ecg::Rhythm;
using enum ecg::Rhythm;

double seconds(double px) { return px / kPxPerSecond; }
// A bundle-branch block's QRS lasts 0.12 to 0.16 s; read from the pixels, its ends take in the
// line's ink, a column at each.
constexpr double kWideQrsReading = 0.16 + 2 / kPxPerSecond;
int columns(double seconds) { return static_cast<int>(std::lround(seconds * kPxPerSecond)); }

// A strip to measure: a case's monitor strip or a question's strip.
struct StripRef {
    int caseNumber = 0; // 1 … 27, or 0 for a question
    int question = 0;   // 1 … 50, or 0 for a case

    std::string name() const
    {
        if (caseNumber > 0)
            return "case" + std::to_string(caseNumber);
        return (question < 10 ? "q0" : "q") + std::to_string(question);
    }
    friend void PrintTo(const StripRef &r, std::ostream *out) { *out << r.name(); }
};

StripRef ofCase(int n) { return {n, 0}; }
StripRef ofQuestion(int q) { return {0, q}; }

// The rhythm the question's right caption names: what its strip must show.
Rhythm answerOf(int question) { return *captionRhythm(quizQuestion(question).rightCaption()); }

// The given cases' strips, then every question strip whose answer is one of the rhythms.
std::vector<StripRef> rows(std::initializer_list<int> cases, std::initializer_list<Rhythm> rhythms)
{
    std::vector<StripRef> all;
    for (const int n : cases)
        all.push_back(ofCase(n));
    for (int q = 1; q <= kQuestionCount; ++q)
        if (std::find(rhythms.begin(), rhythms.end(), answerOf(q)) != rhythms.end())
            all.push_back(ofQuestion(q));
    return all;
}

template <typename Row> std::string rowName(const testing::TestParamInfo<Row> &info)
{
    if constexpr (std::is_same_v<Row, StripRef>)
        return info.param.name();
    else
        return info.param.ref.name();
}

struct Beat {
    Complex qrs;
    int onset = 0; // columns
    int end = 0;
    int mark = -1; // on a case's strip, the index of the beat mark whose window holds its peak
};

struct Strip {
    explicit Strip(StripRef ref)
        : trace(ref.question > 0 ? renderQuizPicture(QuizPicture::questionStrip(ref.question))
                                 : renderStrip({ref.caseNumber, 1}))
    {
        for (const Complex &c : trace.complexes()) {
            Beat b{c, trace.onsetOf(c), trace.endOf(c), -1};
            if (ref.caseNumber > 0) {
                const SweepConfig &sweep = caseRecord(ref.caseNumber).sweep();
                for (std::size_t i = 0; i < sweep.sweepMarks.size(); ++i) {
                    const double p = sweep.sweepMarks[i].position / 15.0;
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

double spread(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()); }
double mean(const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The intervals between neighbouring visible P waves: the P-P cycle where no P wave is hidden
// between them.
std::vector<double> ppIntervals(const std::vector<Bump> &p)
{
    std::vector<double> pp;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (seconds(p[i + 1].apex - p[i].apex) < 1.2)
            pp.push_back(seconds(p[i + 1].apex - p[i].apex));
    return pp;
}

// ---- QRS width: wide (0.12 s or more) where the beat is ventricular or conducted with a block.

struct WidthRow {
    StripRef ref;
    // Per beat mark on a case's strip, n: narrow, w: wide. On a question's strip, one letter for
    // every beat: n, w, or p: wide exactly where premature (its RR shorter than the next).
    const char *rule;
    friend void PrintTo(const WidthRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class QrsWidth : public testing::TestWithParam<WidthRow> {};

TEST_P(QrsWidth, FollowsEachBeatsOrigin)
{
    const WidthRow row = GetParam();
    const Strip s(row.ref);
    ASSERT_FALSE(s.beats.empty());
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (s.cut(b))
            continue;
        char expected = row.rule[0];
        if (row.ref.caseNumber > 0) {
            ASSERT_GE(b.mark, 0);
            expected = row.rule[b.mark];
        } else if (expected == 'p') {
            if (i == 0 || i + 1 >= s.beats.size())
                continue;
            expected = s.rr(i - 1) < 0.85 * s.rr(i) ? 'w' : 'n';
        }
        const double width = s.qrsSeconds(b);
        if (expected == 'w')
            EXPECT_GE(width, 0.12) << "beat at column " << b.qrs.peak;
        else
            EXPECT_LT(width, 0.11) << "beat at column " << b.qrs.peak;
    }
}

std::vector<WidthRow> widthRows()
{
    std::vector<WidthRow> all = {
        {ofCase(2), "nnnnnnnnn"},  {ofCase(5), "nwnnnnnwnn"}, {ofCase(6), "nwnnnwnnwnn"},
        {ofCase(7), "nwnwnwnwnw"}, {ofCase(8), "nwnnwnnwn"},  {ofCase(9), "nnnnwwwwwwwwwwwwww"},
        {ofCase(11), "ww"},        {ofCase(13), "nnnnnnnn"},  {ofCase(16), "nnnnnnnn"},
        {ofCase(17), "nnnnnnnnnn"}, {ofCase(18), "nnnnn"},    {ofCase(19), "nnnnnnnnnnnn"},
        {ofCase(20), "nnnnnnnnn"}, {ofCase(22), "wwwww"},     {ofCase(23), "wwww"},
        {ofCase(24), "wwwwwwww"},  {ofCase(25), "wwwwwwwww"}, {ofCase(26), "wwww"},
    };
    // Questions: by the rhythm of their answer. Ventricular tachycardia and complete block have
    // their own checks, as the escape beats' width depends on where they arise; so have flutter,
    // fibrillation and atrial tachycardia, whose waves leave no baseline to measure a QRS from.
    for (const StripRef &r :
         rows({}, {SinusArrhythmia, NormalSinusRhythm, SinusArrest, SinusBradycardia, SinusTachycardia,
                   AtrialPrematureBeats, JunctionalTachycardia,
                   JunctionalRhythm, JunctionalPrematureBeats, FirstDegreeAvBlock, SecondDegreeAvBlockTypeI}))
        all.push_back({r, "n"});
    for (const StripRef &r :
         rows({}, {CardiacArrest, PulselessElectricalActivity, RightBundleBranchBlock, LeftBundleBranchBlock}))
        all.push_back({r, "w"});
    for (const StripRef &r :
         rows({}, {VentricularTrigeminy, VentricularBigeminy, MultifocalVentricularPrematureBeats}))
        all.push_back({r, "p"});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Strips, QrsWidth, testing::ValuesIn(widthRows()), rowName<WidthRow>);

// ---- Ventricular rate and regularity of the regular rhythms.

struct RateRow {
    StripRef ref;
    double low; // per minute
    double high;
    friend void PrintTo(const RateRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class VentricularRate : public testing::TestWithParam<RateRow> {};

TEST_P(VentricularRate, IsInTheRhythmsRangeAndRegular)
{
    const RateRow row = GetParam();
    const Strip s(row.ref);
    const std::vector<double> rr = s.rrs();
    ASSERT_GE(rr.size(), 2u);
    const double rate = 60 / mean(rr);
    EXPECT_GE(rate, row.low);
    EXPECT_LE(rate, row.high);
    EXPECT_LE(spread(rr), 0.04) << "RR from " << *std::min_element(rr.begin(), rr.end()) << " to "
                                << *std::max_element(rr.begin(), rr.end());
}

std::vector<RateRow> rateRows()
{
    std::vector<RateRow> all = {
        {ofCase(3), 75, 95},   {ofCase(14), 100, 150}, {ofCase(15), 30, 59},  {ofCase(16), 60, 100},
        {ofCase(18), 40, 60},  {ofCase(19), 70, 130},  {ofCase(20), 60, 100}, {ofCase(22), 35, 50},
        {ofCase(23), 25, 40},  {ofCase(24), 60, 100},  {ofCase(25), 60, 100}, {ofCase(27), 60, 100},
    };
    // The textbook's ranges for the questions.
    const struct {
        Rhythm rhythm;
        double low, high;
    } ranges[] = {
        {NormalSinusRhythm, 60, 100},     {SinusBradycardia, 40, 59},     {SinusTachycardia, 101, 160},
        {JunctionalRhythm, 40, 60},       {JunctionalTachycardia, 70, 130}, {FirstDegreeAvBlock, 60, 100},
        {RightBundleBranchBlock, 50, 100}, {LeftBundleBranchBlock, 50, 100},
    };
    for (const auto &r : ranges)
        for (const StripRef &ref : rows({}, {r.rhythm}))
            all.push_back({ref, r.low, r.high});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Strips, VentricularRate, testing::ValuesIn(rateRows()), rowName<RateRow>);

// ---- Sinus rhythms: an upright P before every QRS, at a normal and constant PR.

class SinusConduction : public testing::TestWithParam<StripRef> {};

TEST_P(SinusConduction, HasAnUprightPBeforeEveryQrsAtANormalPr)
{
    const Strip s(GetParam());
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset < columns(0.25))
            continue; // its P wave may lie before the strip
        const std::optional<Bump> p = s.pBefore(i);
        ASSERT_TRUE(p) << "no P before the beat at column " << s.beats[i].qrs.peak;
        EXPECT_GT(p->height, 0);
        prs.push_back(s.pr(i));
    }
    ASSERT_FALSE(prs.empty());
    EXPECT_GE(*std::min_element(prs.begin(), prs.end()), 0.12);
    EXPECT_LE(*std::max_element(prs.begin(), prs.end()), 0.20);
    EXPECT_LE(spread(prs), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusConduction,
                         testing::ValuesIn(rows({13, 14, 15, 16},
                                                {SinusArrhythmia, SinusTachycardia, SinusBradycardia, NormalSinusRhythm,
                                                 RightBundleBranchBlock, LeftBundleBranchBlock})),
                         rowName<StripRef>);

class SinusArrhythmiaStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SinusArrhythmiaStrip, VariesItsCycleByMoreThanAnEighthOfASecond)
{
    const Strip s(GetParam());
    EXPECT_GT(spread(s.rrs()), 0.12);
    const double rate = 60 / mean(s.rrs());
    EXPECT_GE(rate, 50);
    EXPECT_LE(rate, 100);
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusArrhythmiaStrip, testing::ValuesIn(rows({13}, {SinusArrhythmia})),
                         rowName<StripRef>);

class SinusArrestStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SinusArrestStrip, PauseIsNoWholeMultipleOfTheCycle)
{
    const Strip s(GetParam());
    const std::vector<double> rr = s.rrs();
    const double pause = *std::max_element(rr.begin(), rr.end());
    const double cycle = median(rr);
    EXPECT_GT(pause / cycle, 1.5);
    EXPECT_GT(std::abs(pause / cycle - std::round(pause / cycle)), 0.12)
        << "a pause of a whole number of cycles reads as sinoatrial block";
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset > columns(0.25)) {
            EXPECT_TRUE(s.pBefore(i)) << "beat at column " << s.beats[i].qrs.peak;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusArrestStrip, testing::ValuesIn(rows({12}, {SinusArrest})), rowName<StripRef>);

// The turning points of the trace from column `from` to `to`, read off the middle of the ink:
// alternating crests and troughs, each one pixel (0.03 mV) or more beyond the one before it; the
// last, still open, left out.
struct Extreme {
    int x;        // the middle of a flat top or bottom
    double level; // mV
    bool cut;     // reached at `from`: where the stretch was cut, no wave's
};

std::vector<Extreme> extremesOf(const TraceReader &trace, int from, int to)
{
    const double step = 1 / kPxPerMv;
    std::vector<Extreme> found;
    bool rising = true;
    int at = from, plateau = from;
    for (int x = from + 1; x <= to; ++x) {
        const double v = trace.level(x), last = trace.level(at);
        if (rising ? v >= last : v <= last) {
            plateau = v == last ? plateau : x;
            at = x;
        } else if (std::abs(v - last) >= step - 1e-9) {
            found.push_back({(plateau + at) / 2, last, plateau == from});
            rising = !rising;
            at = plateau = x;
        }
    }
    return found;
}

// ---- Supraventricular ectopy.

struct RunRow {
    StripRef ref;
    bool sinusOnBothSides; // false: the strip begins or ends within the run
    friend void PrintTo(const RunRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class ParoxysmalAtrialTachycardiaStrip : public testing::TestWithParam<RunRow> {};

TEST_P(ParoxysmalAtrialTachycardiaStrip, RunsRegularlyAtItsOwnRateBesideSinusBeats)
{
    const Strip s(GetParam().ref);
    const std::vector<double> rr = s.rrs();
    // the run's cycles, after the coupling interval of its first beat
    std::vector<double> run;
    for (std::size_t i = 1; i < rr.size(); ++i)
        if (rr[i] < 0.45 && rr[i - 1] < 0.45)
            run.push_back(rr[i]);
    ASSERT_GE(run.size(), 3u);
    EXPECT_GE(60 / mean(run), 150);
    EXPECT_LE(60 / mean(run), 250);
    EXPECT_LE(spread(run), 0.02) << "the run is regular";
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
    // The focus fires steadily, so every P′ falls on the same point of the T wave before it: within
    // the run the T–P′ waves look alike (a column's difference in the cycle must not make every
    // other one peaked).
    std::vector<double> tallest;
    for (std::size_t i = 3; i < s.beats.size(); ++i) {
        // after a T wave of the run's own cycle (the first ectopic beat's follows the coupling)
        if (rr[i - 3] >= 0.45 || rr[i - 2] >= 0.45 || rr[i - 1] >= 0.45)
            continue;
        double top = 0;
        for (int x = s.beats[i - 1].end; x < s.beats[i].onset; ++x)
            top = std::max(top, s.trace.level(x));
        tallest.push_back(top);
    }
    ASSERT_GE(tallest.size(), 3u);
    EXPECT_LE(spread(tallest), 0.06) << "mV between the tallest and the lowest T–P′ wave of the run";
    if (GetParam().sinusOnBothSides) {
        EXPECT_GT(rr.front(), 0.6) << "sinus before the run";
        EXPECT_GT(rr.back(), 0.6) << "sinus after it";
    } else {
        EXPECT_TRUE(rr.front() > 0.6 || rr.back() > 0.6) << "sinus on one side of the run";
    }
}

// The P′ that starts a run shows, so that the run cannot be taken for junctional re-entry: it comes
// early, on the down-slope of the sinus beat's T wave, and notches it. Between that beat and the
// run's first, the last crest (the P′) rises a pixel and a half or more out of a dip that still
// stands on the T, well off the baseline, unlike a sinus P's start.
TEST_P(ParoxysmalAtrialTachycardiaStrip, ShowsTheRunsFirstPPrimeNotchingTheT)
{
    const Strip s(GetParam().ref);
    const std::vector<double> rr = s.rrs();
    int starts = 0;
    for (std::size_t j = 2; j < s.beats.size(); ++j) {
        if (!(rr[j - 1] < 0.45 && rr[j - 2] > 0.6))
            continue;
        ++starts;
        SCOPED_TRACE(testing::Message() << "the run starting at column " << s.beats[j].qrs.peak);
        std::vector<Extreme> turns = extremesOf(s.trace, s.beats[j - 1].end, s.beats[j].qrs.first - 1);
        ASSERT_GE(turns.size(), 3u) << "a crest, a dip and a crest on the T wave";
        if (turns.back().level < turns[turns.size() - 2].level)
            turns.pop_back(); // the drop into the QRS
        ASSERT_GE(turns.size(), 3u);
        const Extreme &pPrime = turns.back(), &dip = turns[turns.size() - 2], &tTop = turns[turns.size() - 3];
        EXPECT_GE(pPrime.level - dip.level, 1.5 / kPxPerMv) << "mV of notch";
        EXPECT_GE(dip.level, 0.05) << "mV: the P′ rises from the T, not from the baseline";
        EXPECT_GT(tTop.level, dip.level);
        EXPECT_GE(seconds(s.beats[j].onset - dip.x), 0.08) << "the P′ comes well before its QRS";
    }
    if (GetParam().sinusOnBothSides) {
        EXPECT_GE(starts, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, ParoxysmalAtrialTachycardiaStrip,
                         testing::Values(RunRow{ofCase(1), true}, RunRow{ofQuestion(9), true},
                                         RunRow{ofQuestion(12), false}, RunRow{ofQuestion(15), true}),
                         rowName<RunRow>);

class AtrialPrematureStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialPrematureStrip, AreEarlyNarrowWithAP_AndResetTheSinus)
{
    const Strip s(GetParam());
    const std::vector<double> rr = s.rrs();
    const double cycle = median(rr);
    EXPECT_GE(60 / cycle, 60) << "on a sinus rhythm of 60 to 100";
    EXPECT_LE(60 / cycle, 100);
    int premature = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        if (rr[i - 1] > 0.85 * cycle)
            continue;
        ++premature;
        EXPECT_LT(s.qrsSeconds(s.beats[i]), 0.11);
        const std::optional<Bump> p = s.pBefore(i);
        ASSERT_TRUE(p) << "P' before the premature beat";
        // Upright, as an atrial P' mostly is in this lead: the last wave before the QRS dipping below
        // the baseline would read as a retrograde P' from the junction.
        EXPECT_GT(p->height, 0) << "P' before the beat at column " << s.beats[i].qrs.peak;
        EXPECT_LT(rr[i - 1] + rr[i], 2 * cycle - 0.04) << "the pause after it is not fully compensatory";
    }
    EXPECT_GE(premature, 1);
}

INSTANTIATE_TEST_SUITE_P(Strips, AtrialPrematureStrip, testing::ValuesIn(rows({2}, {AtrialPrematureBeats})),
                         rowName<StripRef>);

class AtrialFlutterStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialFlutterStrip, SawtoothAtTwoHundredFiftyToThreeHundredFiftyWithoutBaseline)
{
    const Strip s(GetParam());
    // the troughs of the F waves, from the bottom of the trace, away from the QRS complexes
    auto nearQrs = [&](int x) {
        for (const Beat &b : s.beats)
            if (x >= b.qrs.first - 3 && x <= b.qrs.last + 3)
                return true;
        return false;
    };
    std::vector<int> troughs;
    for (int x = 6; x + 4 < s.trace.width(); ++x) {
        const int here = s.trace.column(x).bottom;
        if (!nearQrs(x) && here >= s.trace.column(x - 1).bottom && here > s.trace.column(x + 1).bottom &&
            here - s.trace.column(x - 6).bottom >= 4 && here - s.trace.column(x + 4).bottom >= 4)
            troughs.push_back(x);
    }
    // where the sawtooth runs into a QRS or a T wave a trough may not show: skip the double gaps
    std::vector<double> cycles;
    for (std::size_t k = 0; k + 1 < troughs.size(); ++k)
        if (seconds(troughs[k + 1] - troughs[k]) < 0.30)
            cycles.push_back(seconds(troughs[k + 1] - troughs[k]));
    ASSERT_GE(cycles.size(), 5u);
    const double cycle = mean(cycles);
    EXPECT_GE(60 / cycle, 250);
    EXPECT_LE(60 / cycle, 350);
    // a whole number of F waves to each beat, from two to four: 2:1 to 4:1 conduction
    for (const double rr : s.rrs()) {
        const double ratio = rr / cycle;
        EXPECT_NEAR(ratio, std::round(ratio), 0.3) << "RR " << rr;
        EXPECT_GE(std::round(ratio), 2);
        EXPECT_LE(std::round(ratio), 4);
    }
    int flat = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].qrs.last + 3; x < s.beats[i + 1].qrs.first - 3; ++x, ++between)
            flat += s.trace.column(x).bottom - s.trace.column(x).top <= 1 &&
                    s.trace.column(x - 1).top == s.trace.column(x).top && s.trace.column(x + 1).top == s.trace.column(x).top;
    EXPECT_LT(flat, between / 5) << "no isoelectric line between the F waves";
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
}

INSTANTIATE_TEST_SUITE_P(Strips, AtrialFlutterStrip, testing::ValuesIn(rows({3}, {AtrialFlutter})), rowName<StripRef>);

class AtrialFibrillationStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialFibrillationStrip, HasIrregularRRNoPWavesAndFWaves)
{
    const Strip s(GetParam());
    const std::vector<double> rr = s.rrs();
    EXPECT_GE(spread(rr), 0.20);
    int alike = 0;
    for (std::size_t i = 0; i + 1 < rr.size(); ++i)
        alike += std::abs(rr[i + 1] - rr[i]) < 0.03;
    EXPECT_LE(alike, 1) << "absolutely irregular";
    EXPECT_GE(60 / mean(rr), 60);
    EXPECT_LE(60 / mean(rr), 150);
    // no P: the trace just before each QRS averages out to the baseline (where the T wave before
    // it has ended)
    double level = 0;
    int n = 0;
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        if (s.rr(i - 1) >= 0.55)
            for (int x = s.beats[i].qrs.first - columns(0.22); x < s.beats[i].qrs.first - columns(0.07); ++x)
                level += s.trace.level(x), ++n;
    ASSERT_GT(n, 0);
    EXPECT_LT(std::abs(level / n), 0.05);
    // f waves: the trace between the beats rarely rests on the baseline
    int off = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].qrs.last + columns(0.40); x < s.beats[i + 1].qrs.first - columns(0.07); ++x, ++between)
            off += std::abs(s.trace.deflection(x)) > 1.5;
    EXPECT_GT(off, between / 3);
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
}

// The f waves between the beats, after the T waves: a wave's size is its crest over the troughs
// beside it; its spacing, crest to crest.
struct FWaves {
    std::vector<double> sizes;   // mV
    std::vector<double> spacing; // s
};

FWaves fWavesOf(const Strip &s)
{
    FWaves f;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i) {
        // after the T wave, which ends sooner the faster the rate
        const int from = s.beats[i].qrs.last + columns(0.34 * std::sqrt(s.rr(i)));
        const std::vector<Extreme> extremes = extremesOf(s.trace, from, s.beats[i + 1].qrs.first - columns(0.04));
        // the crests, each over the troughs found beside it
        int lastCrest = -1;
        for (std::size_t k = 0; k < extremes.size(); ++k) {
            const Extreme &e = extremes[k];
            const bool crest = (k > 0 && e.level > extremes[k - 1].level) ||
                               (k + 1 < extremes.size() && e.level > extremes[k + 1].level);
            if (!crest || e.cut)
                continue;
            double troughs = 0;
            int n = 0;
            for (const std::size_t j : {k - 1, k + 1})
                if (j < extremes.size() && !extremes[j].cut)
                    troughs += extremes[j].level, ++n;
            if (n == 0)
                continue;
            f.sizes.push_back(e.level - troughs / n);
            if (lastCrest >= 0)
                f.spacing.push_back(seconds(e.x - lastCrest));
            lastCrest = e.x;
        }
    }
    return f;
}

// Fibrillating atria fire chaotically: the f waves are neither one size nor evenly spaced. An
// even ripple of one size reads as a regular atrial rhythm, flutter's or an artefact's.
TEST_P(AtrialFibrillationStrip, HasFWavesOfChangingSizeAndSpacing)
{
    const Strip s(GetParam());
    const FWaves f = fWavesOf(s);
    ASSERT_GE(f.sizes.size(), 8u) << "f waves to be seen";
    // each gap one f-f cycle: a gap over 0.2 s spans two, a small wave between them not read
    std::vector<double> cycles = f.spacing;
    std::erase_if(cycles, [](double gap) { return gap > 0.2; });
    ASSERT_GE(cycles.size(), 4u);
    const double rate = 60 / median(cycles);
    EXPECT_GE(rate, 350);
    EXPECT_LE(rate, 600);
    EXPECT_GE(spread(cycles), 0.045) << "f waves evenly spaced, " << *std::min_element(cycles.begin(), cycles.end())
                                     << " to " << *std::max_element(cycles.begin(), cycles.end()) << " s apart";
    double variance = 0;
    for (const double size : f.sizes)
        variance += (size - mean(f.sizes)) * (size - mean(f.sizes)) / static_cast<double>(f.sizes.size());
    EXPECT_GE(std::sqrt(variance) / mean(f.sizes), 0.28) << "f waves of one size, about " << mean(f.sizes) << " mV";
    EXPECT_LE(*std::max_element(f.sizes.begin(), f.sizes.end()), 0.3) << "mV: fine f waves, not coarse ones";
}

INSTANTIATE_TEST_SUITE_P(Strips, AtrialFibrillationStrip, testing::ValuesIn(rows({4}, {AtrialFibrillation})),
                         rowName<StripRef>);

// Junctional beats: a retrograde P' just before the QRS (inverted, P'R under 0.12 s), or none
// before it (hidden in the QRS or after it), never an upright sinus P.
struct JunctionalRow {
    StripRef ref;
    bool pBeforeShows;
    friend void PrintTo(const JunctionalRow &row, std::ostream *out) { *out << row.ref.name(); }
};

void expectJunctionalP(const Strip &s, std::size_t i, bool pBeforeShows)
{
    const std::optional<Bump> p = s.pBefore(i);
    if (pBeforeShows) {
        ASSERT_TRUE(p) << "beat at column " << s.beats[i].qrs.peak;
    }
    if (p) {
        EXPECT_LT(p->height, 0) << "retrograde P' is inverted";
        EXPECT_LT(s.pr(i), 0.12);
    }
}

class JunctionalPrematureStrip : public testing::TestWithParam<JunctionalRow> {};

TEST_P(JunctionalPrematureStrip, ShowAnInvertedPJustBeforeTheQrsOrNone)
{
    const Strip s(GetParam().ref);
    const double cycle = median(s.rrs());
    EXPECT_GE(60 / cycle, 60) << "on a sinus rhythm of 60 to 100";
    EXPECT_LE(60 / cycle, 100);
    int premature = 0;
    for (std::size_t i = 1; i < s.beats.size(); ++i) {
        if (s.rr(i - 1) > 0.75 * cycle)
            continue;
        ++premature;
        expectJunctionalP(s, i, GetParam().pBeforeShows);
        // On the case, the P' resets the sinus node: its next P wave cannot come sooner than one
        // cycle after it.
        const std::optional<Bump> p = s.pBefore(i);
        if (GetParam().ref.caseNumber > 0 && p && i + 1 < s.beats.size()) {
            const std::optional<Bump> next = s.pBefore(i + 1);
            ASSERT_TRUE(next);
            EXPECT_GE(seconds(next->start - p->start), cycle - 0.02) << "P' at column " << p->start;
        }
    }
    EXPECT_GE(premature, GetParam().ref.caseNumber > 0 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Strips, JunctionalPrematureStrip,
                         testing::Values(JunctionalRow{ofCase(17), true}, JunctionalRow{ofQuestion(19), true},
                                         JunctionalRow{ofQuestion(21), false}),
                         rowName<JunctionalRow>);

class JunctionalOwnRhythmStrip : public testing::TestWithParam<JunctionalRow> {};

TEST_P(JunctionalOwnRhythmStrip, ShowsAnInvertedPJustBeforeEveryQrsOrNone)
{
    const Strip s(GetParam().ref);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.25))
            expectJunctionalP(s, i, GetParam().pBeforeShows);
}

INSTANTIATE_TEST_SUITE_P(Strips, JunctionalOwnRhythmStrip,
                         testing::Values(JunctionalRow{ofCase(18), true}, JunctionalRow{ofQuestion(18), true},
                                         JunctionalRow{ofQuestion(20), false}, JunctionalRow{ofQuestion(17), true}),
                         rowName<JunctionalRow>);

// The P' after the QRS: a small inverted wave within 0.20 s of the QRS onset, before the T wave.
TEST(JunctionalRetrogradeP, ShowsAfterTheQrsOnQuestion20)
{
    const Strip s(ofQuestion(20));
    int seen = 0;
    for (const Beat &b : s.beats) {
        if (s.cut(b))
            continue;
        const std::vector<Bump> after = s.trace.bumps(b.end, b.onset + columns(0.20));
        ASSERT_FALSE(after.empty()) << "beat at column " << b.qrs.peak;
        EXPECT_LT(after.front().height, 0) << "beat at column " << b.qrs.peak;
        ++seen;
    }
    EXPECT_GE(seen, 3);
}

TEST(JunctionalRetrogradeP, HidesInTheQrsOnCase19)
{
    const Strip s(ofCase(19));
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        EXPECT_TRUE(s.trace.bumps(s.beats[i].onset - columns(0.16), s.beats[i].onset - 1).empty())
            << "beat at column " << s.beats[i].qrs.peak;
}

// ---- Ventricular ectopy.

class VentricularPrematureStrip : public testing::TestWithParam<StripRef> {};

TEST_P(VentricularPrematureStrip, HaveNoPAnOppositeTAndAFullyCompensatoryPause)
{
    const Strip s(GetParam());
    // the sinus cycle, from neighbouring narrow beats (none in bigeminy)
    std::vector<double> sinus;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (!s.wide(s.beats[i]) && !s.wide(s.beats[i + 1]))
            sinus.push_back(s.rr(i));
    int wide = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (!s.wide(b))
            continue;
        ++wide;
        EXPECT_FALSE(s.pBefore(i)) << "no P before a ventricular beat";
        const std::vector<Bump> after = s.trace.bumps(b.end + 1, b.end + columns(0.40));
        ASSERT_FALSE(after.empty());
        EXPECT_LT(after.front().height * b.qrs.deflection, 0) << "T opposite to the QRS";
        // the question strips' pauses, and case 5's; the other cases' beats keep their marks
        const bool compensates = GetParam().question > 0 || GetParam().caseNumber == 5;
        if (compensates && !sinus.empty() && !s.wide(s.beats[i - 1]) && !s.wide(s.beats[i + 1])) {
            EXPECT_LT(s.rr(i - 1), 0.85 * median(sinus)) << "premature";
            EXPECT_NEAR(s.rr(i - 1) + s.rr(i), 2 * median(sinus), 0.04) << "fully compensatory pause";
        }
    }
    EXPECT_GE(wide, 1);
}

INSTANTIATE_TEST_SUITE_P(Strips, VentricularPrematureStrip,
                         testing::ValuesIn(rows({5, 7, 8}, {VentricularBigeminy, VentricularTrigeminy,
                                                            MultifocalVentricularPrematureBeats})),
                         rowName<StripRef>);

// Each premature beat on a case comes clearly before the sinus beat it replaces and the pause
// after it is clearly longer: against the cycle the two intervals make together (the sinus cycle,
// where the pause is compensatory), which stays near the sinus cycle of the strip where one is shown.
struct PrematureRow {
    int caseNumber;
    double couplingAtMost; // of the cycle
    double pauseAtLeast;
};

class PrematureTiming : public testing::TestWithParam<PrematureRow> {};

TEST_P(PrematureTiming, CouplingShortAndPauseLongAgainstTheSinusCycle)
{
    const PrematureRow row = GetParam();
    const Strip s(ofCase(row.caseNumber));
    std::vector<double> sinus;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (s.qrsSeconds(s.beats[i]) < 0.11 && s.qrsSeconds(s.beats[i + 1]) < 0.11)
            sinus.push_back(s.rr(i));
    int checked = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        if (s.qrsSeconds(s.beats[i]) < 0.12 || s.beats[i + 1].end >= s.trace.width() - 1)
            continue;
        ++checked;
        const double coupling = s.rr(i - 1), pause = s.rr(i), cycle = (coupling + pause) / 2;
        SCOPED_TRACE(testing::Message() << "premature beat at column " << s.beats[i].qrs.peak << ": coupling "
                                        << coupling << " s, pause " << pause << " s");
        EXPECT_LE(coupling, row.couplingAtMost * cycle);
        EXPECT_GE(pause, row.pauseAtLeast * cycle);
        if (!sinus.empty()) {
            double nearest = 10;
            for (const double c : sinus)
                nearest = std::min(nearest, std::abs(c - cycle));
            EXPECT_LE(nearest, 0.06) << "the sinus cycle goes on through the premature beat";
        }
    }
    EXPECT_GE(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrematureTiming,
                         testing::Values(PrematureRow{5, 0.75, 1.25}, PrematureRow{6, 0.9, 1.1},
                                         PrematureRow{7, 0.85, 1.15}, PrematureRow{8, 0.9, 1.1}),
                         [](const testing::TestParamInfo<PrematureRow> &info) {
                             return "case" + std::to_string(info.param.caseNumber);
                         });

// The sinus node goes on through a ventricular premature beat: the P wave due within it is drawn
// there, hidden in its complex, and the sinus P waves keep their cycle.
TEST(VentricularPrematureBeats, HideTheSinusPWaveDueWithinThem)
{
    for (int n : {5, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const ecg::StripModel &model = caseRecord(n).strip();
        std::vector<double> onsets;
        int hidden = 0;
        for (const ecg::AtrialInfo &a : model.atrial) {
            onsets.push_back(a.onset);
            if (a.beat >= 0)
                continue;
            bool within = false;
            for (const ecg::BeatInfo &b : model.beats)
                within = within || (b.wide && a.apex > b.qrsOnset && a.apex < b.qrsEnd);
            EXPECT_TRUE(within) << "P wave at " << a.onset << " s";
            ++hidden;
        }
        EXPECT_GE(hidden, 2);
        std::sort(onsets.begin(), onsets.end());
        std::vector<double> pp;
        for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
            pp.push_back(onsets[i + 1] - onsets[i]);
        EXPECT_LE(spread(pp), 0.12) << "no sinus arrhythmia";
    }
}

// Bigeminy: every second beat ventricular; trigeminy: every third.
struct GroupRow {
    StripRef ref;
    int period;
    friend void PrintTo(const GroupRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class VentricularGroupBeats : public testing::TestWithParam<GroupRow> {};

TEST_P(VentricularGroupBeats, PutAVentricularBeatAtEveryNthPlace)
{
    const Strip s(GetParam().ref);
    std::string widths;
    for (const Beat &b : s.beats)
        widths += s.cut(b) ? '?' : (s.wide(b) ? 'w' : 'n');
    const std::size_t first = widths.find('w');
    ASSERT_NE(first, std::string::npos);
    int wide = 0;
    for (std::size_t i = first % static_cast<std::size_t>(GetParam().period); i < widths.size(); ++i) {
        if (widths[i] == '?')
            continue;
        const bool ventricular = (i - first) % static_cast<std::size_t>(GetParam().period) == 0;
        EXPECT_EQ(ventricular ? 'w' : 'n', widths[i]) << "beat " << i << " of " << widths;
        wide += ventricular;
    }
    EXPECT_GE(wide, 3);
}

std::vector<GroupRow> groupRows()
{
    std::vector<GroupRow> all = {{ofCase(7), 2}, {ofCase(8), 3}};
    for (const StripRef &r : rows({}, {VentricularBigeminy}))
        all.push_back({r, 2});
    for (const StripRef &r : rows({}, {VentricularTrigeminy}))
        all.push_back({r, 3});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Strips, VentricularGroupBeats, testing::ValuesIn(groupRows()), rowName<GroupRow>);

class MultifocalVentricularStrip : public testing::TestWithParam<StripRef> {};

TEST_P(MultifocalVentricularStrip, ShowDifferentShapesAndCouplings)
{
    const Strip s(GetParam());
    std::vector<double> deflections, couplings;
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        if (s.wide(s.beats[i]) && s.beats[i].end < s.trace.width() - 1) {
            deflections.push_back(s.beats[i].qrs.deflection);
            couplings.push_back(s.rr(i - 1));
        }
    ASSERT_GE(deflections.size(), 2u);
    const auto [low, high] = std::minmax_element(deflections.begin(), deflections.end());
    EXPECT_LT(*low, 0) << "one focus points down";
    EXPECT_GT(*high, 0) << "another points up";
    EXPECT_GE(spread(couplings), GetParam().caseNumber > 0 ? 0.12 : 0.04) << "couplings that differ";
    // Foci that fire when they will fall into no fixed pattern: premature beats every second or
    // every third beat read as bigeminy or trigeminy (two alone, as their start).
    std::vector<std::size_t> wide;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (!s.cut(s.beats[i]) && s.wide(s.beats[i]))
            wide.push_back(i);
    std::set<std::size_t> apart;
    for (std::size_t k = 0; k + 1 < wide.size(); ++k)
        apart.insert(wide[k + 1] - wide[k]);
    if (wide.size() >= 3) {
        EXPECT_GE(apart.size(), 2u) << "a premature beat every " << *apart.begin() << " beats";
    } else {
        EXPECT_GT(*apart.begin(), 3u) << "two premature beats " << *apart.begin() << " beats apart";
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, MultifocalVentricularStrip,
                         testing::ValuesIn(rows({6}, {MultifocalVentricularPrematureBeats})), rowName<StripRef>);

struct TachycardiaRow {
    StripRef ref;
    double low; // per minute, the run
    double high;
    double sinusRate; // per minute, of the beats before the run; 0 where the run fills the strip
    friend void PrintTo(const TachycardiaRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class VentricularTachycardiaStrip : public testing::TestWithParam<TachycardiaRow> {};

TEST_P(VentricularTachycardiaStrip, IsARegularWideRun)
{
    const TachycardiaRow row = GetParam();
    const Strip s(row.ref);
    std::vector<double> run;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (s.wide(s.beats[i]) && s.wide(s.beats[i + 1]))
            run.push_back(s.rr(i));
    ASSERT_GE(run.size(), 3u);
    EXPECT_GE(60 / mean(run), row.low);
    EXPECT_LE(60 / mean(run), row.high);
    // regular as the regular rhythms above (a sinus P wave that rides on a wide complex moves
    // the column of its broad peak)
    EXPECT_LE(spread(run), 0.04);
    // narrow sinus beats before the run, wide beats from its first to the strip's end
    std::size_t first = 0;
    while (first < s.beats.size() && !s.wide(s.beats[first]))
        ++first;
    for (std::size_t i = first; i < s.beats.size(); ++i) {
        if (!s.cut(s.beats[i])) {
            EXPECT_TRUE(s.wide(s.beats[i])) << "beat at column " << s.beats[i].qrs.peak;
        }
    }
    if (row.sinusRate > 0) {
        ASSERT_GE(first, 2u);
        EXPECT_NEAR(60 / s.rr(0), row.sinusRate, 10) << "the sinus beats before it";
    } else {
        EXPECT_EQ(first, 0u) << "the run fills the strip";
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, VentricularTachycardiaStrip,
                         testing::Values(TachycardiaRow{ofCase(9), 150, 200, 120},
                                         TachycardiaRow{ofQuestion(25), 120, 250, 0},
                                         TachycardiaRow{ofQuestion(27), 120, 250, 78}),
                         rowName<TachycardiaRow>);

// The arrows of a picture that marks the P waves: the columns of their shafts, left to right.
std::vector<int> arrowColumns(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> blue(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = image.pixel(x, y);
            blue[static_cast<std::size_t>(x)] += qBlue(c) > 150 && qBlue(c) - qRed(c) > 80;
        }
    std::vector<int> shafts;
    for (int x = 0; x < image.width();) {
        if (blue[static_cast<std::size_t>(x)] < 6) {
            ++x;
            continue;
        }
        int best = x;
        for (; x < image.width() && blue[static_cast<std::size_t>(x)] >= 3; ++x)
            if (blue[static_cast<std::size_t>(x)] > blue[static_cast<std::size_t>(best)])
                best = x;
        shafts.push_back(best);
    }
    return shafts;
}

// AV dissociation: the sinus P waves go on at their own cycle through the run, each at a
// different distance from the QRS that follows it. The P-wave picture marks only those of the
// sinus beats: within the run the atrial rhythm counts as not measurable.
TEST(VentricularTachycardia, LetsTheSinusPWavesMarchThroughTheRunUnmarked)
{
    const Strip s(ofCase(9));
    int runStart = -1;
    for (const Beat &b : s.beats)
        if (runStart < 0 && s.qrsSeconds(b) >= 0.12)
            runStart = b.onset;
    ASSERT_GT(runStart, 0);
    const double runStartSeconds = seconds(runStart);

    const ecg::StripModel &model = caseRecord(9).strip();
    std::vector<double> onsets;
    for (const ecg::AtrialInfo &a : model.atrial)
        onsets.push_back(a.onset);
    std::vector<double> sinus, run, distance;
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
        (onsets[i] < runStartSeconds ? sinus : run).push_back(onsets[i + 1] - onsets[i]);
    for (const double p : onsets)
        for (const ecg::BeatInfo &b : model.beats)
            if (p > runStartSeconds && b.qrsOnset > p) {
                distance.push_back(b.qrsOnset - p);
                break;
            }
    ASSERT_GE(sinus.size(), 2u);
    ASSERT_GE(run.size(), 5u) << "P waves within the run";
    for (const double pp : run)
        EXPECT_NEAR(pp, median(sinus), 0.03) << "the sinus cycle goes on unchanged";
    EXPECT_GE(spread(distance), 0.10) << "no fixed relation to the QRS";

    const std::vector<int> arrows = arrowColumns(renderStrip({9, 3}));
    EXPECT_GE(arrows.size(), 3u) << "the sinus beats' P waves are marked";
    for (const int a : arrows)
        EXPECT_LT(a, runStart) << "no P wave of the run is marked";
}

class VentricularFibrillationStrip : public testing::TestWithParam<StripRef> {};

TEST_P(VentricularFibrillationStrip, IsIrregularWavesWithoutBaseline)
{
    const Strip s(GetParam());
    const TraceReader &trace = s.trace;
    // each crest's height over the troughs beside it, and the crests' spacing
    std::vector<double> heights, gaps;
    int lastCrest = -1;
    for (int x = 2; x + 2 < trace.width(); ++x) {
        const int top = trace.column(x).top;
        if (top <= trace.column(x - 1).top && top < trace.column(x + 1).top && top <= trace.column(x - 2).top &&
            top < trace.column(x + 2).top) {
            int trough = top;
            for (int k = std::max(0, x - 10); k <= std::min(trace.width() - 1, x + 10); ++k)
                trough = std::max(trough, trace.column(k).bottom);
            heights.push_back(trough - top);
            if (lastCrest >= 0)
                gaps.push_back(seconds(x - lastCrest));
            lastCrest = x;
        }
    }
    ASSERT_GE(heights.size(), 20u);
    const auto [small, large] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GE(*large / *small, 2.0) << "waves of varying size";
    EXPECT_GE(spread(gaps), 0.10) << "and varying spacing";
    int run = 0, longest = 0;
    for (int x = 1; x < trace.width(); ++x) {
        run = trace.column(x).top == trace.column(x - 1).top ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(seconds(longest), 0.08) << "no flat stretch";
}

INSTANTIATE_TEST_SUITE_P(Strips, VentricularFibrillationStrip,
                         testing::ValuesIn(rows({10}, {VentricularFibrillation})), rowName<StripRef>);

struct ArrestRow {
    StripRef ref;
    std::size_t complexes;
    int flatFrom; // column; 0: from the last complex's T wave on
    friend void PrintTo(const ArrestRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class CardiacArrestStrip : public testing::TestWithParam<ArrestRow> {};

TEST_P(CardiacArrestStrip, ShowsAgonalComplexesThenAFlatLine)
{
    const ArrestRow row = GetParam();
    const Strip s(row.ref);
    ASSERT_EQ(s.beats.size(), row.complexes);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
    const int from = row.flatFrom > 0 ? row.flatFrom : s.beats.back().end + columns(0.5);
    EXPECT_GE(seconds(s.trace.width() - from), 4.0) << "the flat line fills most of the strip";
    for (int x = from; x < s.trace.width(); ++x)
        ASSERT_LE(std::abs(s.trace.deflection(x)), 1.0) << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(Strips, CardiacArrestStrip,
                         testing::Values(ArrestRow{ofCase(11), 2, 113}, ArrestRow{ofQuestion(26), 1, 0}),
                         rowName<ArrestRow>);

class PulselessElectricalActivityStrip : public testing::TestWithParam<StripRef> {};

TEST_P(PulselessElectricalActivityStrip, IsSlowWideComplexesWithoutP)
{
    const Strip s(GetParam());
    EXPECT_LT(60 / mean(s.rrs()), 40);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
}

INSTANTIATE_TEST_SUITE_P(Strips, PulselessElectricalActivityStrip,
                         testing::ValuesIn(rows({26}, {PulselessElectricalActivity})), rowName<StripRef>);

// ---- AV conduction.

struct PrRow {
    StripRef ref;
    double low; // s
    double high;
    friend void PrintTo(const PrRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class FirstDegreeBlockStrip : public testing::TestWithParam<PrRow> {};

TEST_P(FirstDegreeBlockStrip, ConductsEveryPWithAConstantLongPr)
{
    const Strip s(GetParam().ref);
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.45)) {
            ASSERT_TRUE(s.pBefore(i)) << "beat at column " << s.beats[i].qrs.peak;
            EXPECT_GT(s.pBefore(i)->height, 0);
            prs.push_back(s.pr(i));
        }
    ASSERT_GE(prs.size(), 4u);
    EXPECT_GT(*std::min_element(prs.begin(), prs.end()), GetParam().low);
    EXPECT_LE(*std::max_element(prs.begin(), prs.end()), GetParam().high);
    EXPECT_LE(spread(prs), 0.02);
    EXPECT_EQ(s.pWaves().size(), s.beats.size()) << "no P wave without its QRS";
}

std::vector<PrRow> firstDegreeRows()
{
    std::vector<PrRow> all = {{ofCase(20), 0.20, 0.40}};
    for (const StripRef &r : rows({}, {FirstDegreeAvBlock}))
        all.push_back({r, 0.22, 0.40});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Strips, FirstDegreeBlockStrip, testing::ValuesIn(firstDegreeRows()), rowName<PrRow>);

// The beats that end a group of a second-degree block: a pause follows them, longer than 1.3 of
// the shortest RR.
std::vector<std::size_t> groupEnds(const Strip &s)
{
    const std::vector<double> rr = s.rrs();
    const double shortest = *std::min_element(rr.begin(), rr.end());
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (rr[i] > 1.3 * shortest)
            ends.push_back(i);
    return ends;
}

class SecondDegreeBlockTypeOneStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SecondDegreeBlockTypeOneStrip, LengthensThePrUntilAPIsDropped)
{
    const Strip s(GetParam());
    const std::vector<Bump> p = s.pWaves();
    const double pp = median(ppIntervals(p));
    if (GetParam().question > 0) {
        EXPECT_GE(60 / pp, 60) << "atrial rate";
        EXPECT_LE(60 / pp, 100);
    }
    const std::vector<std::size_t> ends = groupEnds(s);
    int groups = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const std::size_t i = ends[k];
        if (i == 0 || s.beats[i - 1].onset < columns(0.45))
            continue; // the group's start lies before the strip
        ++groups;
        EXPECT_GT(s.pr(i), s.pr(i - 1) + 0.04) << "PR grows within the group";
        EXPECT_LT(s.pr(i + 1), s.pr(i) - 0.04) << "and starts short again after the pause";
        EXPECT_LT(s.rr(i), 2 * pp) << "the pause is shorter than two P-P cycles";
        // the P wave that was not conducted stands in the pause
        int blocked = 0;
        for (const Bump &w : p)
            blocked += w.start > s.beats[i].end + columns(0.2) && w.end < s.beats[i + 1].onset - columns(0.25);
        EXPECT_EQ(blocked, 1);
        // 3:2 to 5:4: two to four beats between one pause and the next
        if (k > 0) {
            EXPECT_GE(i - ends[k - 1], 2u);
            EXPECT_LE(i - ends[k - 1], 4u);
            for (std::size_t j = ends[k - 1] + 2; j <= i; ++j)
                EXPECT_GT(s.pr(j), s.pr(j - 1) + 0.03) << "beat at column " << s.beats[j].qrs.peak;
        }
    }
    EXPECT_GE(groups, 2);
}

INSTANTIATE_TEST_SUITE_P(Strips, SecondDegreeBlockTypeOneStrip,
                         testing::ValuesIn(rows({21}, {SecondDegreeAvBlockTypeI})), rowName<StripRef>);

class SecondDegreeBlockTypeTwoStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SecondDegreeBlockTypeTwoStrip, DropsPWavesAtAConstantPr)
{
    const Strip s(GetParam());
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.45))
            prs.push_back(s.pr(i));
    EXPECT_LE(spread(prs), 0.02);
    const std::vector<Bump> p = s.pWaves();
    const std::vector<double> pp = ppIntervals(p);
    EXPECT_LE(spread(pp), 0.04) << "the atria keep their rhythm";
    EXPECT_GE(60 / median(pp), 60) << "atrial rate";
    EXPECT_LE(60 / median(pp), 100);
    // P waves that no QRS follows within the PR, each alone: 2:1 to 4:3
    std::vector<int> dropped;
    for (const Bump &w : p) {
        bool conducted = false;
        for (const Beat &b : s.beats)
            conducted = conducted || (b.onset > w.start && seconds(b.onset - w.start) < 0.35);
        if (!conducted && w.end < s.trace.width() - columns(0.4))
            dropped.push_back(w.start);
    }
    ASSERT_GE(dropped.size(), 2u);
    int longestRun = 0;
    for (std::size_t k = 0; k + 1 < dropped.size(); ++k) {
        int between = 0;
        for (const Beat &b : s.beats)
            between += b.onset > dropped[k] && b.onset < dropped[k + 1];
        EXPECT_GE(between, 1);
        EXPECT_LE(between, 3);
        longestRun = std::max(longestRun, between);
    }
    // At 2:1 no two PRs in a row can be compared, so type II cannot be told from type I; a
    // question that offers both must show a constant PR over conducted beats in a row.
    if (GetParam().question > 0) {
        EXPECT_GE(longestRun, 2) << "2:1 throughout";
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, SecondDegreeBlockTypeTwoStrip,
                         testing::ValuesIn(rows({22}, {SecondDegreeAvBlockTypeII})), rowName<StripRef>);

class ThirdDegreeBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(ThirdDegreeBlockStrip, MarchesPWavesThroughASlowRegularEscape)
{
    const Strip s(GetParam());
    const std::vector<Bump> p = s.pWaves();
    ASSERT_GE(p.size(), 3u);
    // P waves that fall on a QRS or a T wave are not seen; those seen keep one cycle, each gap
    // between them a whole number of cycles
    std::vector<double> gaps;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        gaps.push_back(seconds(p[i + 1].apex - p[i].apex));
    const double shortest = *std::min_element(gaps.begin(), gaps.end());
    double total = 0, cycles = 0;
    for (const double gap : gaps) {
        const double k = std::round(gap / shortest);
        EXPECT_NEAR(gap, k * shortest, 0.04) << "the atria keep their own rhythm";
        total += gap, cycles += k;
    }
    const double pp = total / cycles;
    if (GetParam().caseNumber > 0) {
        EXPECT_NEAR(pp, 0.80, 0.05);
    } else {
        EXPECT_GE(60 / pp, 60) << "atrial rate";
        EXPECT_LE(60 / pp, 100);
    }
    EXPECT_GT(60 / pp, 1.2 * 60 / mean(s.rrs())) << "the atria beat faster than the ventricles";
    // no fixed relation: the nearest P before each QRS lies at a different distance every time
    std::vector<double> distance;
    for (const Beat &b : s.beats) {
        double nearest = 10;
        for (const Bump &w : p)
            if (w.apex < b.onset)
                nearest = std::min(nearest, seconds(b.onset - w.apex));
        if (nearest < 10)
            distance.push_back(nearest);
    }
    EXPECT_GE(spread(distance), 0.15);
    // the escape: regular, and as slow as where it arises, narrow from the junction at 40 to 60,
    // wide from the ventricles at 20 to 40
    const std::vector<double> rr = s.rrs();
    ASSERT_GE(rr.size(), 2u);
    EXPECT_LE(spread(rr), 0.04);
    // (a P wave that runs into a narrow QRS lengthens its reading, not its steep strokes)
    const bool wide = std::all_of(s.beats.begin(), s.beats.end(),
                                  [&](const Beat &b) { return s.cut(b) || (s.wide(b) && !s.steeplyNarrow(b)); });
    const bool narrow = std::all_of(s.beats.begin(), s.beats.end(), [&](const Beat &b) { return s.steeplyNarrow(b); });
    ASSERT_TRUE(wide || narrow);
    EXPECT_GE(60 / mean(rr), wide ? 20 : 40);
    EXPECT_LE(60 / mean(rr), wide ? 40 : 60);
}

INSTANTIATE_TEST_SUITE_P(Strips, ThirdDegreeBlockStrip, testing::ValuesIn(rows({23}, {ThirdDegreeAvBlock})),
                         rowName<StripRef>);

// ---- Conduction in the ventricles.

class RightBundleBranchBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(RightBundleBranchBlockStrip, ShowsRsrPrimeInTheV1Lead)
{
    const Strip s(GetParam());
    for (const Beat &b : s.beats) {
        if (s.cut(b))
            continue;
        EXPECT_LE(s.qrsSeconds(b), kWideQrsReading) << "beat at column " << b.qrs.peak;
        // two upright peaks, the later one taller, with a dip between: the M shape
        std::vector<double> peaks;
        for (int x = b.onset + 1; x < b.end; ++x)
            if (s.trace.level(x) > s.trace.level(x - 1) && s.trace.level(x) >= s.trace.level(x + 1) &&
                s.trace.level(x) > 0.15)
                peaks.push_back(s.trace.level(x));
        ASSERT_EQ(peaks.size(), 2u) << "beat at column " << b.qrs.peak;
        EXPECT_GT(peaks[1], peaks[0]) << "R' taller than r";
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, RightBundleBranchBlockStrip,
                         testing::ValuesIn(rows({24}, {RightBundleBranchBlock})), rowName<StripRef>);

class LeftBundleBranchBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(LeftBundleBranchBlockStrip, ShowsADeepBroadSAndADiscordantT)
{
    const Strip s(GetParam());
    for (const Beat &b : s.beats) {
        if (s.cut(b) || b.end + columns(0.4) >= s.trace.width())
            continue; // the beat or its T wave cut by the strip's edge
        EXPECT_LT(b.qrs.deflection, -0.6 * kPxPerMv) << "deep S";
        EXPECT_LE(s.qrsSeconds(b), kWideQrsReading) << "beat at column " << b.qrs.peak;
        // broad and blunt: within 0.1 mV of its depth for 0.04 s, not a sharp V
        const double floor = b.qrs.deflection / kPxPerMv + 0.1;
        int atDepth = 0;
        for (int x = b.onset; x <= b.end; ++x)
            atDepth += s.trace.level(x) <= floor;
        EXPECT_GE(seconds(atDepth), 0.04) << "beat at column " << b.qrs.peak;
        const std::vector<Bump> after = s.trace.bumps(b.end + 1, b.end + columns(0.4));
        ASSERT_FALSE(after.empty());
        EXPECT_GT(after.front().height, 0) << "T opposite to the QRS";
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, LeftBundleBranchBlockStrip,
                         testing::ValuesIn(rows({25}, {LeftBundleBranchBlock})), rowName<StripRef>);

TEST(PreExcitation, HasAShortPrADeltaWaveAndAWideQrs)
{
    const Strip s(ofCase(27));
    const TraceReader fine(renderStrip({27, 1}, 2.0));
    int checked = 0;
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (b.end >= s.trace.width() - 1 || b.onset < columns(0.3))
            continue;
        // The P wave runs straight into the delta wave: the QRS starts at the dip between them.
        const std::vector<Bump> before = s.trace.bumps(b.qrs.first - columns(0.25), b.qrs.first);
        ASSERT_FALSE(before.empty());
        const int pStart = before.back().start;
        int pApex = pStart;
        while (s.trace.level(pApex + 1) >= s.trace.level(pApex))
            ++pApex;
        int deltaStart = pApex;
        for (int x = pApex; x < b.qrs.first; ++x)
            if (s.trace.level(x) < s.trace.level(deltaStart))
                deltaStart = x;
        EXPECT_LT(seconds(deltaStart - pStart), 0.12) << "short PR";
        EXPECT_GE(seconds(b.qrs.first - deltaStart), 0.03) << "a slow, slurred start: the delta wave";
        EXPECT_GT(s.trace.level(b.qrs.first - 1) - s.trace.level(deltaStart), 0.12) << "rising along it";
        EXPECT_GE(seconds(b.end - deltaStart), 0.11) << "wide QRS";
        // The delta wave is the slurred start of the R, not a hump of its own before it (which
        // reads as a notched P wave): from its start the trace climbs ever more steeply into the
        // R's stroke, nowhere levelling off on the way. Read at twice the resolution, where a
        // crest as short as the delta's own would show.
        int start = 2 * deltaStart - 3; // the dip between the P wave and the delta wave
        for (int x = start; x <= 2 * b.qrs.first; ++x)
            if (fine.level(x) <= fine.level(start))
                start = x;
        double steepest = 0; // mV a column
        for (int x = start + 1; x <= 2 * b.qrs.first; ++x) {
            const double rise = fine.level(x) - fine.level(x - 1);
            EXPECT_GE(rise, steepest / 2) << "the upstroke levels off at column " << x / 2.0 << ", before the R";
            steepest = std::max(steepest, rise);
        }
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// ---- Every question is held to its rhythm's criteria above, and no two strips are alike.

// Each question is a row of the checks of the rhythm its right caption names.
TEST(QuestionStrips, EveryAnswersRhythmHasItsCriteriaChecked)
{
    const std::vector<Rhythm> checked = {
        SinusArrhythmia, NormalSinusRhythm, SinusArrest, SinusBradycardia, SinusTachycardia, AtrialFlutter,
        ParoxysmalAtrialTachycardia, AtrialFibrillation, AtrialPrematureBeats, JunctionalTachycardia,
        JunctionalRhythm, JunctionalPrematureBeats, VentricularTrigeminy, MultifocalVentricularPrematureBeats,
        VentricularBigeminy, VentricularTachycardia, CardiacArrest, PulselessElectricalActivity,
        VentricularFibrillation, FirstDegreeAvBlock, SecondDegreeAvBlockTypeI, SecondDegreeAvBlockTypeII,
        ThirdDegreeAvBlock, RightBundleBranchBlock, LeftBundleBranchBlock};
    for (int q = 1; q <= kQuestionCount; ++q)
        EXPECT_NE(std::find(checked.begin(), checked.end(), answerOf(q)), checked.end()) << "question " << q;
    // the rows listed by hand above
    for (const int q : {9, 12, 15})
        EXPECT_EQ(ParoxysmalAtrialTachycardia, answerOf(q));
    for (const int q : {19, 21})
        EXPECT_EQ(JunctionalPrematureBeats, answerOf(q));
    for (const int q : {18, 20})
        EXPECT_EQ(JunctionalRhythm, answerOf(q));
    EXPECT_EQ(JunctionalTachycardia, answerOf(17));
    for (const int q : {25, 27})
        EXPECT_EQ(VentricularTachycardia, answerOf(q));
    EXPECT_EQ(CardiacArrest, answerOf(26));
}

// Two RR sequences are alike when, at some alignment over three intervals or more, every
// interval of one lies within 20 ms of the other's.
bool alike(const std::vector<double> &a, const std::vector<double> &b)
{
    for (int shift = -static_cast<int>(b.size()); shift < static_cast<int>(a.size()); ++shift) {
        int overlap = 0;
        bool close = true;
        for (int i = 0; i < static_cast<int>(a.size()) && close; ++i) {
            const int j = i - shift;
            if (j < 0 || j >= static_cast<int>(b.size()))
                continue;
            ++overlap;
            close = std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(j)]) <= 0.020;
        }
        if (close && overlap >= 3)
            return true;
    }
    return false;
}

// A student learns the rhythm, not the picture: questions with the same answer differ beat for
// beat, and none repeats its rhythm's case strip.
TEST(QuestionStrips, NoTwoStripsOfOneRhythmHaveTheSameRRSequence)
{
    std::vector<std::vector<double>> rr(kQuestionCount + 1);
    std::vector<std::vector<int>> tops(kQuestionCount + 1);
    for (int q = 1; q <= kQuestionCount; ++q) {
        const Strip s(ofQuestion(q));
        rr[static_cast<std::size_t>(q)] = s.rrs();
        for (int x = 0; x < s.trace.width(); ++x)
            tops[static_cast<std::size_t>(q)].push_back(s.trace.column(x).top);
    }
    for (int q = 1; q <= kQuestionCount; ++q) {
        const std::vector<double> &mine = rr[static_cast<std::size_t>(q)];
        for (int other = q + 1; other <= kQuestionCount; ++other) {
            if (answerOf(other) != answerOf(q))
                continue;
            EXPECT_FALSE(alike(mine, rr[static_cast<std::size_t>(other)])) << "questions " << q << " and " << other;
            EXPECT_NE(tops[static_cast<std::size_t>(q)], tops[static_cast<std::size_t>(other)]);
        }
        const Strip c(ofCase(caseTeaching(answerOf(q)).number));
        if (mine.size() >= 3) {
            EXPECT_FALSE(alike(mine, c.rrs())) << "question " << q << " and its case";
        }
        int differ = 0;
        for (int x = 0; x < c.trace.width(); ++x)
            differ += std::abs(c.trace.column(x).top - tops[static_cast<std::size_t>(q)][static_cast<std::size_t>(x)]) > 2;
        EXPECT_GT(differ, c.trace.width() / 10) << "question " << q << " traces its case's strip";
    }
}

} // namespace
