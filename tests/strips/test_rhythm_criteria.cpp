// Each case's monitor strip, measured on its pixels, meets the textbook criteria of the rhythm
// it is named after: rates, regularity, QRS width and shape, the P waves and their relation
// to the QRS.

#include "trace_reader.h"

#include "sweep/sweep_tables.h"
#include "catalogue/case_strips.h"
#include "strips/strip_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

double seconds(double px) { return px / kPxPerSecond; }
int columns(double seconds) { return static_cast<int>(std::lround(seconds * kPxPerSecond)); }

struct Beat {
    Complex qrs;
    int onset = 0; // columns
    int end = 0;
    int mark = -1; // the index of the beat mark whose window holds its peak
};

struct Strip {
    explicit Strip(int caseNumber) : trace(renderStrip({caseNumber, 1}))
    {
        const SweepConfig &sweep = caseSweep(caseNumber);
        for (const Complex &c : trace.complexes()) {
            Beat b{c, trace.onsetOf(c), trace.endOf(c), -1};
            for (std::size_t i = 0; i < sweep.sweepMarks.size(); ++i) {
                const double p = sweep.sweepMarks[i].position / 15.0;
                if (c.peak >= p - 5 && c.peak <= p + 12)
                    b.mark = static_cast<int>(i);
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

    // Upright narrow waves anywhere outside the QRS complexes: the visible P waves.
    std::vector<Bump> pWaves() const
    {
        std::vector<Bump> found;
        for (const Bump &w : trace.bumps(0, trace.width() - 1)) {
            bool inQrs = false;
            for (const Beat &b : beats)
                inQrs = inQrs || (w.end >= b.onset && w.start <= b.end);
            if (!inQrs && w.height >= 0.08 && seconds(w.end - w.start) < 0.11 && w.start > 0 &&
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

// ---- QRS width: wide (0.12 s or more) where the beat is ventricular or conducted with a block.

struct WidthRow {
    int caseNumber;
    const char *byMark; // n: narrow, w: wide, per beat mark
};

class QrsWidth : public testing::TestWithParam<WidthRow> {};

TEST_P(QrsWidth, FollowsEachBeatsOrigin)
{
    const WidthRow row = GetParam();
    const Strip s(row.caseNumber);
    ASSERT_FALSE(s.beats.empty());
    for (const Beat &b : s.beats) {
        if (b.onset == 0 || b.end >= s.trace.width() - 1)
            continue; // cut by the strip's edge
        ASSERT_GE(b.mark, 0);
        const double width = s.qrsSeconds(b);
        if (row.byMark[b.mark] == 'w')
            EXPECT_GE(width, 0.12) << "beat at column " << b.qrs.peak;
        else
            EXPECT_LT(width, 0.11) << "beat at column " << b.qrs.peak;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QrsWidth,
                         testing::Values(WidthRow{2, "nnnnnnnnn"}, WidthRow{5, "nwnnnnnwnn"},
                                         WidthRow{6, "nwnnnwnnwnn"}, WidthRow{7, "nwnwnwnwnw"},
                                         WidthRow{8, "nwnnwnnwn"}, WidthRow{9, "nnnnwwwwwwwwwwwwww"},
                                         WidthRow{11, "ww"}, WidthRow{13, "nnnnnnnn"}, WidthRow{16, "nnnnnnnn"},
                                         WidthRow{17, "nnnnnnnnnn"}, WidthRow{18, "nnnnn"},
                                         WidthRow{19, "nnnnnnnnnnnn"}, WidthRow{20, "nnnnnnnnn"},
                                         WidthRow{22, "wwwww"}, WidthRow{23, "wwww"}, WidthRow{24, "wwwwwwww"},
                                         WidthRow{25, "wwwwwwwww"}, WidthRow{26, "wwww"}),
                         [](const testing::TestParamInfo<WidthRow> &info) {
                             return "case" + std::to_string(info.param.caseNumber);
                         });

// ---- Ventricular rate and regularity of the regular rhythms.

struct RateRow {
    int caseNumber;
    double low; // per minute
    double high;
};

class VentricularRate : public testing::TestWithParam<RateRow> {};

TEST_P(VentricularRate, IsInTheRhythmsRangeAndRegular)
{
    const RateRow row = GetParam();
    const Strip s(row.caseNumber);
    const std::vector<double> rr = s.rrs();
    ASSERT_GE(rr.size(), 2u);
    const double rate = 60 / mean(rr);
    EXPECT_GE(rate, row.low);
    EXPECT_LE(rate, row.high);
    EXPECT_LE(spread(rr), 0.04) << "RR from " << *std::min_element(rr.begin(), rr.end()) << " to "
                                << *std::max_element(rr.begin(), rr.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, VentricularRate,
                         testing::Values(RateRow{3, 75, 95}, RateRow{14, 100, 150}, RateRow{15, 30, 59},
                                         RateRow{16, 60, 100}, RateRow{18, 40, 60}, RateRow{19, 70, 130},
                                         RateRow{20, 60, 100}, RateRow{22, 35, 50}, RateRow{23, 25, 40},
                                         RateRow{24, 60, 100}, RateRow{25, 60, 100}, RateRow{27, 60, 100}),
                         [](const testing::TestParamInfo<RateRow> &info) {
                             return "case" + std::to_string(info.param.caseNumber);
                         });

// ---- Sinus rhythms: an upright P before every QRS, at a normal and constant PR.

TEST(SinusRhythms, HaveAnUprightPBeforeEveryQrsAtANormalPr)
{
    for (int n : {13, 14, 15, 16}) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const Strip s(n);
        std::vector<double> prs;
        for (std::size_t i = 0; i < s.beats.size(); ++i) {
            if (s.beats[i].onset < columns(0.25))
                continue; // its P wave may lie before the strip
            const std::optional<Bump> p = s.pBefore(i);
            ASSERT_TRUE(p) << "no P before the beat at column " << s.beats[i].qrs.peak;
            EXPECT_GT(p->height, 0);
            prs.push_back(s.pr(i));
        }
        EXPECT_GE(*std::min_element(prs.begin(), prs.end()), 0.12);
        EXPECT_LE(*std::max_element(prs.begin(), prs.end()), 0.20);
        EXPECT_LE(spread(prs), 0.02);
    }
}

TEST(SinusArrhythmia, VariesItsCycleByMoreThanAnEighthOfASecond)
{
    const Strip s(13);
    EXPECT_GT(spread(s.rrs()), 0.12);
}

TEST(SinusArrest, PauseIsNoWholeMultipleOfTheCycle)
{
    const Strip s(12);
    const std::vector<double> rr = s.rrs();
    const double pause = *std::max_element(rr.begin(), rr.end());
    const double cycle = median(rr);
    EXPECT_GT(pause / cycle, 1.5);
    EXPECT_GT(std::abs(pause / cycle - 2), 0.12) << "a pause of exactly two cycles reads as sinoatrial block";
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset > columns(0.25)) {
            EXPECT_TRUE(s.pBefore(i)) << "beat at column " << s.beats[i].qrs.peak;
        }
    }
}

// ---- Supraventricular ectopy.

TEST(ParoxysmalAtrialTachycardia, RunsRegularlyAtItsOwnRateBetweenSinusBeats)
{
    const Strip s(1);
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
    EXPECT_GT(rr.front(), 0.6) << "sinus before the run";
    EXPECT_GT(rr.back(), 0.6) << "sinus after it";
}

TEST(AtrialPrematureBeats, AreEarlyNarrowWithAP_AndResetTheSinus)
{
    const Strip s(2);
    const std::vector<double> rr = s.rrs();
    const double cycle = median(rr);
    int premature = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        if (rr[i - 1] > 0.85 * cycle)
            continue;
        ++premature;
        EXPECT_LT(s.qrsSeconds(s.beats[i]), 0.11);
        ASSERT_TRUE(s.pBefore(i)) << "P' before the premature beat";
        EXPECT_LT(rr[i - 1] + rr[i], 2 * cycle - 0.04) << "the pause after it is not fully compensatory";
    }
    EXPECT_GE(premature, 1);
}

TEST(AtrialFlutter, SawtoothAtTwoHundredFiftyToThreeHundredFiftyWithoutBaseline)
{
    const Strip s(3);
    std::vector<double> cycles;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i) {
        // the troughs of the F waves between two complexes, from the bottom of the trace
        std::vector<int> troughs;
        for (int x = s.beats[i].end + 2; x < s.beats[i + 1].onset - 2; ++x) {
            const int here = s.trace.column(x).bottom;
            if (here >= s.trace.column(x - 1).bottom && here > s.trace.column(x + 1).bottom &&
                here - s.trace.column(x - 6).bottom >= 4 && here - s.trace.column(x + 4).bottom >= 4)
                troughs.push_back(x);
        }
        for (std::size_t k = 0; k + 1 < troughs.size(); ++k)
            cycles.push_back(seconds(troughs[k + 1] - troughs[k]));
    }
    ASSERT_GE(cycles.size(), 5u);
    EXPECT_GE(60 / mean(cycles), 250);
    EXPECT_LE(60 / mean(cycles), 350);
    // four F waves to each beat: 4:1 conduction
    EXPECT_NEAR(mean(s.rrs()) / mean(cycles), 4.0, 0.3);
    int flat = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].end; x < s.beats[i + 1].onset; ++x, ++between)
            flat += s.trace.column(x).bottom - s.trace.column(x).top <= 1 &&
                    s.trace.column(x - 1).top == s.trace.column(x).top && s.trace.column(x + 1).top == s.trace.column(x).top;
    EXPECT_LT(flat, between / 5) << "no isoelectric line between the F waves";
}

TEST(AtrialFibrillation, HasIrregularRRNoPWavesAndFWaves)
{
    const Strip s(4);
    const std::vector<double> rr = s.rrs();
    EXPECT_GE(spread(rr), 0.20);
    int alike = 0;
    for (std::size_t i = 0; i + 1 < rr.size(); ++i)
        alike += std::abs(rr[i + 1] - rr[i]) < 0.03;
    EXPECT_LE(alike, 1) << "absolutely irregular";
    // no P: the trace just before each QRS averages out to the baseline
    double level = 0;
    int n = 0;
    for (const Beat &b : s.beats)
        for (int x = b.onset - columns(0.20); x < b.onset - columns(0.05); ++x)
            if (x > 0)
                level += s.trace.level(x), ++n;
    EXPECT_LT(std::abs(level / n), 0.05);
    // f waves: the trace between the beats rarely rests on the baseline
    int off = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].end + columns(0.35); x < s.beats[i + 1].onset; ++x, ++between)
            off += std::abs(s.trace.deflection(x)) > 1.5;
    EXPECT_GT(off, between / 3);
}

TEST(JunctionalBeats, ShowAnInvertedPJustBeforeTheQrsOrNone)
{
    {
        SCOPED_TRACE("case 17, premature beats");
        const Strip s(17);
        const double cycle = median(s.rrs());
        int premature = 0;
        for (std::size_t i = 1; i < s.beats.size(); ++i) {
            if (s.rr(i - 1) > 0.75 * cycle)
                continue;
            ++premature;
            const std::optional<Bump> p = s.pBefore(i);
            ASSERT_TRUE(p);
            EXPECT_LT(p->height, 0) << "retrograde P' is inverted";
            EXPECT_LT(s.pr(i), 0.12);
            // The P' resets the sinus node: its next P wave cannot come sooner than one cycle.
            ASSERT_LT(i + 1, s.beats.size());
            const std::optional<Bump> next = s.pBefore(i + 1);
            ASSERT_TRUE(next);
            EXPECT_GE(seconds(next->start - p->start), cycle - 0.02) << "P' at column " << p->start;
        }
        EXPECT_GE(premature, 2);
    }
    {
        SCOPED_TRACE("case 18, escape rhythm");
        const Strip s(18);
        for (std::size_t i = 0; i < s.beats.size(); ++i) {
            const std::optional<Bump> p = s.pBefore(i);
            ASSERT_TRUE(p);
            EXPECT_LT(p->height, 0);
            EXPECT_LT(s.pr(i), 0.12);
        }
    }
    {
        SCOPED_TRACE("case 19, tachycardia: P' hidden in the QRS");
        const Strip s(19);
        for (std::size_t i = 1; i < s.beats.size(); ++i)
            EXPECT_TRUE(s.trace.bumps(s.beats[i].onset - columns(0.16), s.beats[i].onset - 1).empty())
                << "beat at column " << s.beats[i].qrs.peak;
    }
}

// ---- Ventricular ectopy.

TEST(VentricularPrematureBeats, HaveAnOppositeTAndAFullyCompensatoryPause)
{
    for (int n : {5, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const Strip s(n);
        const double cycle = median(s.rrs());
        int checked = 0;
        for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
            const Beat &b = s.beats[i];
            if (s.qrsSeconds(b) < 0.12)
                continue;
            EXPECT_FALSE(s.pBefore(i)) << "no P before a ventricular beat";
            const std::vector<Bump> after = s.trace.bumps(b.end + 1, b.end + columns(0.40));
            ASSERT_FALSE(after.empty());
            EXPECT_LT(after.front().height * b.qrs.deflection, 0) << "T opposite to the QRS";
            if (n == 5) {
                EXPECT_NEAR(s.rr(i - 1) + s.rr(i), 2 * cycle, 0.04) << "fully compensatory pause";
                ++checked;
            }
        }
        EXPECT_TRUE(n != 5 || checked >= 1);
    }
}

// Each premature beat comes clearly before the sinus beat it replaces and the pause after it is
// clearly longer: against the cycle the two intervals make together (the sinus cycle, where the
// pause is compensatory), which stays near the sinus cycle of the strip where one is shown.
struct PrematureRow {
    int caseNumber;
    double couplingAtMost; // of the cycle
    double pauseAtLeast;
};

class PrematureTiming : public testing::TestWithParam<PrematureRow> {};

TEST_P(PrematureTiming, CouplingShortAndPauseLongAgainstTheSinusCycle)
{
    const PrematureRow row = GetParam();
    const Strip s(row.caseNumber);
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
        const ecg::StripModel &model = ecg::caseStrip(n);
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

TEST(MultifocalVentricularBeats, ShowDifferentShapesAndCouplings)
{
    const Strip s(6);
    std::vector<double> deflections, couplings;
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        if (s.qrsSeconds(s.beats[i]) >= 0.12 && s.beats[i].end < s.trace.width() - 1) {
            deflections.push_back(s.beats[i].qrs.deflection);
            couplings.push_back(s.rr(i - 1));
        }
    ASSERT_GE(deflections.size(), 2u);
    const auto [low, high] = std::minmax_element(deflections.begin(), deflections.end());
    EXPECT_LT(*low, 0) << "one focus points down";
    EXPECT_GT(*high, 0) << "another points up";
    EXPECT_GE(spread(couplings), 0.12) << "couplings that differ at a glance";
}

TEST(VentricularTachycardia, FollowsSinusBeatsWithARegularWideRun)
{
    const Strip s(9);
    std::vector<double> run;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (s.qrsSeconds(s.beats[i]) >= 0.12 && s.qrsSeconds(s.beats[i + 1]) >= 0.12)
            run.push_back(s.rr(i));
    ASSERT_GE(run.size(), 3u);
    EXPECT_GE(60 / mean(run), 150);
    EXPECT_LE(60 / mean(run), 200);
    EXPECT_LE(spread(run), 0.03);
    EXPECT_NEAR(60 / s.rr(0), 120, 10) << "the sinus beats before it";
}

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
    const Strip s(9);
    int runStart = -1;
    for (const Beat &b : s.beats)
        if (runStart < 0 && s.qrsSeconds(b) >= 0.12)
            runStart = b.onset;
    ASSERT_GT(runStart, 0);
    const double runStartSeconds = seconds(runStart);

    const ecg::StripModel &model = ecg::caseStrip(9);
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

TEST(VentricularFibrillation, IsIrregularWavesWithoutBaseline)
{
    const TraceReader trace(renderStrip({10, 1}));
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

TEST(CardiacArrest, ShowsTwoAgonalComplexesThenAFlatLineFromColumn113)
{
    const Strip s(11);
    ASSERT_EQ(s.beats.size(), 2u);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
    for (int x = 113; x < s.trace.width(); ++x)
        ASSERT_LE(std::abs(s.trace.deflection(x)), 1.0) << "column " << x;
}

TEST(PulselessElectricalActivity, IsSlowWideComplexesWithoutP)
{
    const Strip s(26);
    EXPECT_LT(60 / mean(s.rrs()), 40);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
}

// ---- AV conduction.

TEST(FirstDegreeBlock, ConductsEveryPWithAConstantPrOverAFifthOfASecond)
{
    const Strip s(20);
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.35))
            prs.push_back(s.pr(i));
    ASSERT_GE(prs.size(), 6u);
    EXPECT_GT(*std::min_element(prs.begin(), prs.end()), 0.20);
    EXPECT_LE(spread(prs), 0.02);
    EXPECT_EQ(s.pWaves().size(), s.beats.size()) << "no P wave without its QRS";
}

TEST(SecondDegreeBlockTypeOne, LengthensThePrUntilAPIsDropped)
{
    const Strip s(21);
    const double cycle = median(s.rrs());
    int groups = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        if (s.rr(i) < 1.3 * cycle)
            continue; // beat i ends a group: a pause follows
        ++groups;
        EXPECT_GT(s.pr(i), s.pr(i - 1) + 0.04) << "PR grows within the group";
        EXPECT_LT(s.pr(i + 1), s.pr(i) - 0.04) << "and starts short again after the pause";
        EXPECT_LT(s.rr(i), 2 * cycle) << "the pause is shorter than two cycles";
        // the P wave that was not conducted stands in the pause
        int blocked = 0;
        for (const Bump &p : s.pWaves())
            blocked += p.start > s.beats[i].end + columns(0.2) && p.end < s.beats[i + 1].onset - columns(0.25);
        EXPECT_EQ(blocked, 1);
    }
    EXPECT_GE(groups, 2);
}

TEST(SecondDegreeBlockTypeTwo, DropsPWavesAtAConstantPr)
{
    const Strip s(22);
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        prs.push_back(s.pr(i));
    EXPECT_LE(spread(prs), 0.02);
    EXPECT_GE(s.pWaves().size(), 2 * s.beats.size() - 1) << "2:1, one P wave dropped after each beat";
}

TEST(ThirdDegreeBlock, MarchesPWavesThroughSlowWideComplexes)
{
    const Strip s(23);
    const std::vector<Bump> p = s.pWaves();
    EXPECT_GT(p.size(), s.beats.size());
    // P waves that fall on a QRS or a T wave are not seen; those seen keep one cycle
    std::string apexes;
    std::vector<double> pp;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        apexes += std::to_string(p[i].apex) + " ";
        if (seconds(p[i + 1].apex - p[i].apex) < 1.2)
            pp.push_back(seconds(p[i + 1].apex - p[i].apex));
    }
    ASSERT_GE(pp.size(), 2u) << apexes;
    EXPECT_NEAR(median(pp), 0.80, 0.05) << "the atria keep their own rate; P waves at " << apexes;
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
}

// ---- Conduction in the ventricles.

TEST(RightBundleBranchBlock, ShowsRsrPrimeInTheV1Lead)
{
    const Strip s(24);
    for (const Beat &b : s.beats) {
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

TEST(LeftBundleBranchBlock, ShowsADeepBroadSAndADiscordantT)
{
    const Strip s(25);
    for (const Beat &b : s.beats) {
        if (b.end >= s.trace.width() - 1)
            continue;
        EXPECT_LT(b.qrs.deflection, -0.6 * kPxPerMv) << "deep S";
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

TEST(PreExcitation, HasAShortPrADeltaWaveAndAWideQrs)
{
    const Strip s(27);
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
    }
}

} // namespace
