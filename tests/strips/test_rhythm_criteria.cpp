// Each case's monitor strip and each quiz question's strip, measured on its pixels, meets the
// textbook criteria of the rhythm it is named after (a question's strip: the rhythm of its
// right caption): rates, regularity, QRS width and shape, the P waves and their relation to the
// QRS. Every check is a row per strip; the question strips of a rhythm join the rows of its case.

#include "rhythm_checks.h"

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

Strip measured(StripRef ref)
{
    if (ref.question > 0)
        return Strip(renderQuizPicture(QuizPicture::questionStrip(ref.question)));
    return Strip(renderStrip({ref.caseNumber, 1}), &caseRecord(ref.caseNumber).sweep());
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
    expectQrsWidths(measured(row.ref), row.rule, row.ref.caseNumber > 0);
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
    expectRegularRate(measured(row.ref), row.low, row.high);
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
    expectSinusConduction(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusConduction,
                         testing::ValuesIn(rows({13, 14, 15, 16},
                                                {SinusArrhythmia, SinusTachycardia, SinusBradycardia, NormalSinusRhythm,
                                                 RightBundleBranchBlock, LeftBundleBranchBlock})),
                         rowName<StripRef>);

class SinusArrhythmiaStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SinusArrhythmiaStrip, VariesItsCycleByMoreThanAnEighthOfASecond)
{
    expectSinusArrhythmia(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusArrhythmiaStrip, testing::ValuesIn(rows({13}, {SinusArrhythmia})),
                         rowName<StripRef>);

class SinusArrestStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SinusArrestStrip, PauseIsNoWholeMultipleOfTheCycle)
{
    expectSinusArrest(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, SinusArrestStrip, testing::ValuesIn(rows({12}, {SinusArrest})), rowName<StripRef>);

// ---- Supraventricular ectopy.

struct RunRow {
    StripRef ref;
    bool sinusOnBothSides; // false: the strip begins or ends within the run
    friend void PrintTo(const RunRow &row, std::ostream *out) { *out << row.ref.name(); }
};

class ParoxysmalAtrialTachycardiaStrip : public testing::TestWithParam<RunRow> {};

TEST_P(ParoxysmalAtrialTachycardiaStrip, RunsRegularlyAtItsOwnRateBesideSinusBeats)
{
    expectAtrialTachycardiaRun(measured(GetParam().ref), GetParam().sinusOnBothSides);
}

// The P′ that starts a run shows, so that the run cannot be taken for junctional re-entry: it comes
// early, on the down-slope of the sinus beat's T wave, and notches it. Between that beat and the
// run's first, the last crest (the P′) rises a pixel and a half or more out of a dip that still
// stands on the T, well off the baseline, unlike a sinus P's start.
TEST_P(ParoxysmalAtrialTachycardiaStrip, ShowsTheRunsFirstPPrimeNotchingTheT)
{
    expectRunsFirstPPrime(measured(GetParam().ref), GetParam().sinusOnBothSides);
}

INSTANTIATE_TEST_SUITE_P(Strips, ParoxysmalAtrialTachycardiaStrip,
                         testing::Values(RunRow{ofCase(1), true}, RunRow{ofQuestion(9), true},
                                         RunRow{ofQuestion(12), false}, RunRow{ofQuestion(15), true}),
                         rowName<RunRow>);

class AtrialPrematureStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialPrematureStrip, AreEarlyNarrowWithAP_AndResetTheSinus)
{
    expectAtrialPremature(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, AtrialPrematureStrip, testing::ValuesIn(rows({2}, {AtrialPrematureBeats})),
                         rowName<StripRef>);

class AtrialFlutterStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialFlutterStrip, SawtoothAtTwoHundredFiftyToThreeHundredFiftyWithoutBaseline)
{
    expectAtrialFlutter(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, AtrialFlutterStrip, testing::ValuesIn(rows({3}, {AtrialFlutter})), rowName<StripRef>);

class AtrialFibrillationStrip : public testing::TestWithParam<StripRef> {};

TEST_P(AtrialFibrillationStrip, HasIrregularRRNoPWavesAndFWaves)
{
    expectAtrialFibrillation(measured(GetParam()));
}

// Fibrillating atria fire chaotically: the f waves are neither one size nor evenly spaced. An
// even ripple of one size reads as a regular atrial rhythm, flutter's or an artefact's.
TEST_P(AtrialFibrillationStrip, HasFWavesOfChangingSizeAndSpacing)
{
    expectFWaves(measured(GetParam()));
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

class JunctionalPrematureStrip : public testing::TestWithParam<JunctionalRow> {};

TEST_P(JunctionalPrematureStrip, ShowAnInvertedPJustBeforeTheQrsOrNone)
{
    expectJunctionalPremature(measured(GetParam().ref), GetParam().pBeforeShows, GetParam().ref.caseNumber > 0);
}

INSTANTIATE_TEST_SUITE_P(Strips, JunctionalPrematureStrip,
                         testing::Values(JunctionalRow{ofCase(17), true}, JunctionalRow{ofQuestion(19), true},
                                         JunctionalRow{ofQuestion(21), false}),
                         rowName<JunctionalRow>);

class JunctionalOwnRhythmStrip : public testing::TestWithParam<JunctionalRow> {};

TEST_P(JunctionalOwnRhythmStrip, ShowsAnInvertedPJustBeforeEveryQrsOrNone)
{
    expectJunctionalOwnRhythm(measured(GetParam().ref), GetParam().pBeforeShows);
}

INSTANTIATE_TEST_SUITE_P(Strips, JunctionalOwnRhythmStrip,
                         testing::Values(JunctionalRow{ofCase(18), true}, JunctionalRow{ofQuestion(18), true},
                                         JunctionalRow{ofQuestion(20), false}, JunctionalRow{ofQuestion(17), true}),
                         rowName<JunctionalRow>);

// The P' after the QRS: a small inverted wave within 0.20 s of the QRS onset, before the T wave.
TEST(JunctionalRetrogradeP, ShowsAfterTheQrsOnQuestion20)
{
    const Strip s = measured(ofQuestion(20));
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
    const Strip s = measured(ofCase(19));
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        EXPECT_TRUE(s.trace.bumps(s.beats[i].onset - columns(0.16), s.beats[i].onset - 1).empty())
            << "beat at column " << s.beats[i].qrs.peak;
}

// ---- Ventricular ectopy.

class VentricularPrematureStrip : public testing::TestWithParam<StripRef> {};

TEST_P(VentricularPrematureStrip, HaveNoPAnOppositeTAndAFullyCompensatoryPause)
{
    // the question strips' pauses, and case 5's; the other cases' beats keep their marks
    expectVentricularPremature(measured(GetParam()), GetParam().question > 0 || GetParam().caseNumber == 5);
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
    const Strip s = measured(ofCase(row.caseNumber));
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
    expectGroupBeats(measured(GetParam().ref), GetParam().period);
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
    expectMultifocal(measured(GetParam()), GetParam().caseNumber > 0 ? 0.12 : 0.04);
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
    expectVentricularTachycardia(measured(row.ref), row.low, row.high, row.sinusRate);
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
    const Strip s = measured(ofCase(9));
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
    expectVentricularFibrillation(measured(GetParam()));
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
    expectCardiacArrest(measured(row.ref), row.complexes, row.flatFrom);
}

INSTANTIATE_TEST_SUITE_P(Strips, CardiacArrestStrip,
                         testing::Values(ArrestRow{ofCase(11), 2, 113}, ArrestRow{ofQuestion(26), 1, 0}),
                         rowName<ArrestRow>);

class PulselessElectricalActivityStrip : public testing::TestWithParam<StripRef> {};

TEST_P(PulselessElectricalActivityStrip, IsSlowWideComplexesWithoutP)
{
    expectPulseless(measured(GetParam()));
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
    expectFirstDegreeBlock(measured(GetParam().ref), GetParam().low, GetParam().high);
}

std::vector<PrRow> firstDegreeRows()
{
    std::vector<PrRow> all = {{ofCase(20), 0.20, 0.40}};
    for (const StripRef &r : rows({}, {FirstDegreeAvBlock}))
        all.push_back({r, 0.22, 0.40});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Strips, FirstDegreeBlockStrip, testing::ValuesIn(firstDegreeRows()), rowName<PrRow>);

class SecondDegreeBlockTypeOneStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SecondDegreeBlockTypeOneStrip, LengthensThePrUntilAPIsDropped)
{
    expectTypeOneBlock(measured(GetParam()), GetParam().question > 0);
}

INSTANTIATE_TEST_SUITE_P(Strips, SecondDegreeBlockTypeOneStrip,
                         testing::ValuesIn(rows({21}, {SecondDegreeAvBlockTypeI})), rowName<StripRef>);

class SecondDegreeBlockTypeTwoStrip : public testing::TestWithParam<StripRef> {};

TEST_P(SecondDegreeBlockTypeTwoStrip, DropsPWavesAtAConstantPr)
{
    expectTypeTwoBlock(measured(GetParam()), GetParam().question > 0);
}

INSTANTIATE_TEST_SUITE_P(Strips, SecondDegreeBlockTypeTwoStrip,
                         testing::ValuesIn(rows({22}, {SecondDegreeAvBlockTypeII})), rowName<StripRef>);

class ThirdDegreeBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(ThirdDegreeBlockStrip, MarchesPWavesThroughASlowRegularEscape)
{
    expectThirdDegreeBlock(measured(GetParam()), GetParam().caseNumber > 0 ? 0.80 : 0);
}

INSTANTIATE_TEST_SUITE_P(Strips, ThirdDegreeBlockStrip, testing::ValuesIn(rows({23}, {ThirdDegreeAvBlock})),
                         rowName<StripRef>);

// ---- Conduction in the ventricles.

class RightBundleBranchBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(RightBundleBranchBlockStrip, ShowsRsrPrimeInTheV1Lead)
{
    expectRightBundleBranchBlock(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, RightBundleBranchBlockStrip,
                         testing::ValuesIn(rows({24}, {RightBundleBranchBlock})), rowName<StripRef>);

class LeftBundleBranchBlockStrip : public testing::TestWithParam<StripRef> {};

TEST_P(LeftBundleBranchBlockStrip, ShowsADeepBroadSAndADiscordantT)
{
    expectLeftBundleBranchBlock(measured(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Strips, LeftBundleBranchBlockStrip,
                         testing::ValuesIn(rows({25}, {LeftBundleBranchBlock})), rowName<StripRef>);

TEST(PreExcitation, HasAShortPrADeltaWaveAndAWideQrs)
{
    expectPreExcitation(measured(ofCase(27)), TraceReader(renderStrip({27, 1}, 2.0)));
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
        const Strip s = measured(ofQuestion(q));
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
        const Strip c = measured(ofCase(caseTeaching(answerOf(q)).number));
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
