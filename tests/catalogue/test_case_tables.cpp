// The monitor's sweep rows and the picture table of the cases, against the figures the
// tables carry beside their lists (mark counts, sizes, shared pictures), so that a position or
// a slot lost or added in the lists shows.

#include "catalogue/case_catalogue.h"
#include "catalogue/case_pictures.h"
#include "rhythm/rhythms.h"
#include "sweep/sweep_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <set>

namespace {

// Marks per row: title, then cases 1 … 27.
constexpr std::array<int, 28> kMarkCounts = {8,  15, 9, 10, 9, 10, 11, 10, 9, 18, 34, 19, 7, 8,
                                             14, 5,  8, 10, 5, 12, 9,  6,  5, 4,  8,  9,  4, 8};

TEST(CaseSweepRows, EveryRowHasItsMarksInBothPhases)
{
    for (int n = 0; n <= 27; ++n) {
        const SweepConfig &c = n == 0 ? titleSweep() : caseRecord(n).sweep();
        SCOPED_TRACE(testing::Message() << "row " << n);
        EXPECT_EQ(static_cast<int>(c.uncoverMarks.size()), kMarkCounts[static_cast<std::size_t>(n)]);
        ASSERT_EQ(c.sweepMarks.size(), c.uncoverMarks.size());
        for (std::size_t i = 0; i < c.sweepMarks.size(); ++i) {
            EXPECT_EQ(c.sweepMarks[i].cue, c.uncoverMarks[i].cue);
            if (n != 1) {
                EXPECT_EQ(c.sweepMarks[i].position, c.uncoverMarks[i].position);
            }
        }
    }
}

TEST(CaseSweepRows, CaseOneBeepsEarlierInPhaseTwoAtThreeMarks)
{
    const SweepConfig &c = caseRecord(1).sweep();
    std::set<std::pair<int, int>> differ;
    for (std::size_t i = 0; i < c.sweepMarks.size(); ++i)
        if (c.sweepMarks[i].position != c.uncoverMarks[i].position)
            differ.insert({c.uncoverMarks[i].position, c.sweepMarks[i].position});
    EXPECT_EQ(differ, (std::set<std::pair<int, int>>{{4200, 4100}, {4700, 4600}, {5100, 5000}}));
}

TEST(CaseSweepRows, CaseElevenBeepsTwiceThenSoundsTheFlatLineAlarm)
{
    const SweepConfig &c = caseRecord(11).sweep();
    for (const std::span<const BeatMark> list : {c.uncoverMarks, c.sweepMarks}) {
        for (const BeatMark &m : list) {
            const SoundCue expected = m.position <= 1000 ? SoundCue{Cue::Beat, PlayMode::Sync}
                                                         : SoundCue{Cue::FlatLine, PlayMode::Async};
            EXPECT_EQ(m.cue, expected) << m.position;
        }
    }
    // Case 10's list ends in the same positions, every one a synchronous beep.
    const SweepConfig &vf = caseRecord(10).sweep();
    for (std::size_t k = 1; k <= 17; ++k) {
        EXPECT_EQ(vf.sweepMarks[vf.sweepMarks.size() - k].position, c.sweepMarks[c.sweepMarks.size() - k].position);
        EXPECT_EQ(vf.sweepMarks[vf.sweepMarks.size() - k].cue, (SoundCue{Cue::Beat, PlayMode::Sync}));
    }
}

TEST(CaseSweepRows, FlagsAndGeometryDifferOnlyWhereTheRowsSaySo)
{
    for (int n = 0; n <= 27; ++n) {
        const SweepConfig &c = n == 0 ? titleSweep() : caseRecord(n).sweep();
        SCOPED_TRACE(testing::Message() << "row " << n);
        EXPECT_EQ(c.startStopsMusic, n != 10);
        EXPECT_EQ(c.barClickHides, n == 1 || n == 2 || n == 4 || n == 27);
        EXPECT_EQ(c.showBarEachTick, n == 0);
        EXPECT_EQ(c.uncoverTests == UncoverTest::Cover, n == 1 || n == 4 || n == 27);
        const int top = n == 0 ? 0 : (n == 5 || n == 11) ? 840 : 720;
        EXPECT_EQ(c.coverTop, top);
        EXPECT_EQ(c.barTop, top);
        EXPECT_EQ(c.coverHeight, (n == 5 || n == 11 || n == 23) ? 1455 : 1575);
        EXPECT_EQ(c.barHeight, (n == 5 || n == 11) ? 1455 : 1575);
    }
    // the cycle lengths the limits give, where they differ from the common 9600
    EXPECT_EQ(caseRecord(20).sweep().barLimitUncover, 9700);
    EXPECT_EQ(caseRecord(20).sweep().barLimitSweep, 10000);
    EXPECT_EQ(caseRecord(4).sweep().barLimitUncover, 10000);
    EXPECT_EQ(caseRecord(4).sweep().coverLimit, 9400);
    EXPECT_EQ(caseRecord(11).sweep().barLimitSweep, 19000);
    EXPECT_EQ(caseRecord(26).sweep().barLimitSweep, 19000);
}

TEST(CaseSweepRows, TitleCaseSixteenAndCaseTwentyFourShareOneList)
{
    const auto positions = [](const SweepConfig &c) {
        std::vector<int> p;
        for (const BeatMark &m : c.sweepMarks)
            p.push_back(m.position);
        return p;
    };
    EXPECT_EQ(positions(titleSweep()), positions(caseRecord(16).sweep()));
    EXPECT_EQ(positions(caseRecord(24).sweep()), positions(caseRecord(16).sweep()));
}

// The distinct pictures of each case, as the lowest slot of each group of shared slots.
struct PictureRow {
    int caseNumber;
    std::vector<int> pictureOfSlot; // for slots 1 … n
};

TEST(CasePictures, SharedSlotsMatchTheCatalogue)
{
    const std::vector<PictureRow> rows = {
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {4, {1, 2, 2, 4, 2, 2, 7, 2, 4, 2}},
        {8, {1, 2, 3, 4, 5, 6, 7, 3, 4, 10}},
        {9, {1, 2, 3, 4, 3, 3, 7, 3, 4, 2}},
        {10, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {17, {1, 2, 3, 4, 5, 3, 7, 3, 4, 10}},
        {18, {1, 2, 3, 4, 5, 3, 7, 3, 4, 2}},
        {19, {1, 2, 3, 4, 3, 3, 7, 3, 4, 2}},
        {26, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {27, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const PictureRow &row : rows) {
        const CasePictures &p = caseRecord(row.caseNumber).pictures();
        ASSERT_EQ(p.slotCount, static_cast<int>(row.pictureOfSlot.size())) << "case " << row.caseNumber;
        for (int s = 1; s <= p.slotCount; ++s)
            EXPECT_EQ(p.pictureSlot(s), row.pictureOfSlot[static_cast<std::size_t>(s - 1)])
                << "case " << row.caseNumber << " slot " << s;
    }
    // Everywhere else: 10 repeats 2 on the cases listed, 8 repeats 3 and 9 repeats 4.
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &p = caseRecord(n).pictures();
        if (p.slotCount == 7)
            continue;
        if (n != 2) {
            EXPECT_EQ(p.pictureSlot(9), p.pictureSlot(4)) << "case " << n;
            EXPECT_EQ(p.pictureSlot(8), n == 4 ? 2 : p.pictureSlot(3)) << "case " << n;
        }
        const bool ownDiagnosis = n == 2 || n == 8 || (n >= 12 && n <= 15) || n == 17 || n == 24 || n == 25;
        EXPECT_EQ(p.pictureSlot(10) == 10, ownDiagnosis) << "case " << n;
    }
}

TEST(CasePictures, SizesAndTopsMatchTheCatalogue)
{
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &p = caseRecord(n).pictures();
        EXPECT_EQ(p.slotCount, (n == 1 || n == 27) ? 7 : 10);
        for (int s = 1; s <= p.slotCount; ++s) {
            const PictureSlot &slot = p.slot(s);
            EXPECT_GE(slot.width, 630);
            EXPECT_LE(slot.width, 633);
            EXPECT_GE(slot.height, 105);
            EXPECT_LE(slot.height, 117);
            const PictureSlot &shown = p.slot(p.pictureSlot(s));
            EXPECT_EQ(slot.width, shown.width);
            EXPECT_EQ(slot.height, shown.height);
            EXPECT_EQ(slot.top, shown.top);
        }
    }
    const std::set<std::pair<int, int>> top600 = {{2, 4}, {2, 9}, {5, 4}, {5, 5}, {5, 9}, {6, 4},  {6, 9},  {7, 4},
                                                  {7, 9}, {8, 4}, {8, 9}, {15, 4}, {15, 9}, {25, 4}, {25, 7}, {25, 9},
                                                  {25, 10}};
    for (int n = 1; n <= 27; ++n)
        for (int s = 1; s <= caseRecord(n).pictures().slotCount; ++s)
            EXPECT_EQ(caseRecord(n).pictures().slot(s).top, top600.contains({n, s}) ? 600 : 720) << n << "/" << s;
    // a few sizes against the catalogue
    EXPECT_EQ(caseRecord(6).pictures().slot(4).height, 117);
    EXPECT_EQ(caseRecord(17).pictures().slot(3).width, 630);
    EXPECT_EQ(caseRecord(9).pictures().slot(10).height, 108); // as slot 2
    EXPECT_EQ(caseRecord(26).pictures().slot(7).height, 105);
}

} // namespace

// A beep sounds as the bar passes its mark: where the mark lies on the picture, its complex is
// there to be seen, at least its upstroke and peak, however near the right edge it falls.
TEST(CaseStrips, EveryMarkOnThePictureHasItsComplexInView)
{
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &pictures = caseRecord(n).pictures();
        int narrowest = pictures.slot(1).width;
        for (int s = 2; s <= pictures.slotCount; ++s)
            narrowest = std::min(narrowest, pictures.slot(s).width);
        const SweepConfig &sweep = caseRecord(n).sweep();
        for (const ecg::BeatInfo &beat : caseRecord(n).strip().beats) {
            if (beat.mark < 0 || !beat.hasComplex)
                continue;
            const auto mark = static_cast<std::size_t>(beat.mark);
            const double column =
                twipsToPx(std::min(sweep.uncoverMarks[mark].position, sweep.sweepMarks[mark].position));
            if (column >= narrowest)
                continue;
            SCOPED_TRACE("case " + std::to_string(n) + ", mark " + std::to_string(beat.mark));
            EXPECT_LT(pxAt(beat.qrsOnset), narrowest - 3);
            EXPECT_LT(pxAt(beat.peak), narrowest);
        }
    }
}

// A case number outside 1 … 27 is a fault of the caller: every per-case table refuses it loudly
// in every build type, rather than handing out a neighbour's row.
TEST(CaseTablesDeathTest, ANumberOutsideTheCasesEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int n : {0, 28, -1}) {
        SCOPED_TRACE(n);
        EXPECT_DEATH(caseRecord(n).sweep(), "check failed");
        EXPECT_DEATH(caseRecord(n).pictures(), "check failed");
        EXPECT_DEATH(caseRecord(n).trace.row(), "check failed");
        EXPECT_DEATH(caseRecord(n).strip(), "check failed");
        EXPECT_DEATH(caseRecord(n), "check failed");
    }
}
