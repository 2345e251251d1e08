/*
 * Tests the monitor sweep's tables and its tick-by-tick behaviour. Host records each call the
 * sweep makes, including whether the screen was painted at a beep's positions before the beep. Rig
 * builds a SteppedClock, Host and MonitorSweep together, so that advancing the clock by kTickMs
 * fires each active timer once. kRows holds each case's expected constants. The tests compare the
 * configs with those rows, run phase 1 (the uncover timer) and phase 2 (the sweep timer) counting
 * ticks and sounds, then drive start, stop, halt, resume and clicks through each state.
 */
#include "catalogue/case_catalogue.h"
#include "clock/stepped_clock.h"
#include "sweep/monitor_sweep.h"
#include "sweep/sweep_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The sweep of a case, from its row.
const SweepConfig &caseSweep(int caseNumber) { return caseRecord(caseNumber).sweep(); }

// Writes down what the sweep asks of its screen.
struct Host final : SweepHost {
    // Holds the cover and bar positions at the moment a beat sounds. paintedFirst is true only
    // when paintSweepNow ran since the previous beat and saw these same positions.
    struct Beat {
        int coverLeft;
        int barLeft;
        SoundCue cue;
        bool paintedFirst;
    };
    // Rig sets this right after constructing the sweep. The overrides dereference it without a
    // check, so it must be set before the first tick.
    const MonitorSweep *sweep = nullptr;
    std::vector<Beat> beats;
    int musicStarts = 0;
    bool musicLoopOn = false;
    int hides = 0;
    int changes = 0;
    // These are reset by every playBeat, so each beat is judged only by painting since the
    // previous one.
    bool paintedSinceBeat = false;
    int paintedCover = -1;
    int paintedBar = -1;

    void sweepChanged() override { ++changes; }
    void paintSweepNow() override
    {
        paintedSinceBeat = true;
        paintedCover = sweep->coverLeft();
        paintedBar = sweep->barLeft();
    }
    void playBeat(SoundCue cue) override
    {
        // For example, a paint at bar 4200 followed by a beep at 4200 counts. If the bar moved
        // after the paint, it does not.
        const bool painted = paintedSinceBeat && paintedCover == sweep->coverLeft() && paintedBar == sweep->barLeft();
        beats.push_back({sweep->coverLeft(), sweep->barLeft(), cue, painted});
        paintedSinceBeat = false;
    }
    void setMusicLoopOn(bool on) override { musicLoopOn = on; }
    void startMusic() override { ++musicStarts; }
    void hideOtherStrips() override { ++hides; }
};

struct Rig {
    SteppedClock clock;
    Host host;
    MonitorSweep sweep;
    // The sweep takes host and clock by reference, and they are declared and so constructed before
    // it.
    explicit Rig(const SweepConfig &config) : sweep(config, host, clock) { host.sweep = &sweep; }

    // One 10 ms interval: each timer that is on ticks once.
    void interval() { clock.advance(MonitorSweep::kTickMs); }
    // The uncover timer runs only during phase 1, the sweep timer during phase 2.
    bool uncovering() const { return sweep.uncoverTimer().isActive(); }
    bool sweeping() const { return sweep.sweepTimer().isActive(); }
};

// The sweep table, as the monitor's constants were designed: limits, the tested position, the
// number of marks, and the tick counts that follow from the limits.
struct Row {
    // Row 0 is the title, which configOf reads through titleSweep.
    int caseNumber; // 0: the title
    int coverLimit, barLimitUncover, barLimitSweep;
    UncoverTest tests;
    // Each tick count is a limit divided by 100, plus one. phase1Ticks comes from coverLimit and
    // phase2Cycle from barLimitSweep: 9600 gives 97, and 19000 gives 191.
    int marks, phase1Ticks, phase2Cycle;
};
constexpr UncoverTest C = UncoverTest::Cover;
constexpr UncoverTest B = UncoverTest::Bar;
const Row kRows[] = {
    {0, 9600, 9600, 9600, B, 8, 97, 97},        {1, 9600, 9700, 9700, C, 15, 97, 98},
    {2, 10300, 10300, 10300, B, 9, 104, 104},   {3, 10000, 10000, 10000, B, 10, 101, 101},
    {4, 9400, 10000, 9400, C, 9, 95, 95},       {5, 9400, 9400, 9400, B, 10, 95, 95},
    {6, 10000, 10000, 10000, B, 11, 101, 101},  {7, 9500, 9500, 9500, B, 10, 96, 96},
    {8, 9800, 9800, 9800, B, 9, 99, 99},        {9, 10000, 10000, 10000, B, 18, 101, 101},
    {10, 10000, 10000, 10000, B, 34, 101, 101}, {11, 19000, 19000, 19000, B, 19, 191, 191},
    {12, 9600, 9600, 9600, B, 7, 97, 97},       {13, 9600, 9600, 9600, B, 8, 97, 97},
    {14, 9800, 9800, 9800, B, 14, 99, 99},      {15, 11000, 11000, 11000, B, 5, 111, 111},
    {16, 9600, 9600, 9600, B, 8, 97, 97},       {17, 9900, 9900, 9900, B, 10, 100, 100},
    {18, 9500, 9500, 9500, B, 5, 96, 96},       {19, 10000, 10000, 10000, B, 12, 101, 101},
    {20, 9700, 9700, 10000, B, 9, 98, 101},     {21, 10000, 10000, 10000, B, 6, 101, 101},
    {22, 10000, 10000, 10000, B, 5, 101, 101},  {23, 10000, 10000, 10000, B, 4, 101, 101},
    {24, 9600, 9600, 9600, B, 8, 97, 97},       {25, 10100, 10100, 10100, B, 9, 102, 102},
    {26, 19000, 19000, 19000, B, 4, 191, 191},  {27, 10400, 10400, 10400, C, 8, 105, 105},
};

// Maps a row number to its config, with 0 for the title.
const SweepConfig &configOf(int caseNumber) { return caseNumber == 0 ? titleSweep() : caseSweep(caseNumber); }

std::vector<int> positions(std::span<const BeatMark> marks)
{
    std::vector<int> p;
    for (const BeatMark &m : marks)
        p.push_back(m.position);
    return p;
}

TEST(SweepTables, EveryRowHasItsLimitsAndWellFormedMarks)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE("case " + std::to_string(row.caseNumber));
        const SweepConfig &c = configOf(row.caseNumber);
        EXPECT_EQ(c.coverLimit, row.coverLimit);
        EXPECT_EQ(c.barLimitUncover, row.barLimitUncover);
        EXPECT_EQ(c.barLimitSweep, row.barLimitSweep);
        EXPECT_EQ(c.uncoverTests, row.tests);
        EXPECT_EQ(static_cast<int>(c.uncoverMarks.size()), row.marks);
        for (std::span<const BeatMark> list : {c.uncoverMarks, c.sweepMarks}) {
            const std::vector<int> p = positions(list);
            // greater_equal finds the first pair that is not ascending, so finding none means the
            // positions are strictly ascending and distinct.
            EXPECT_TRUE(std::adjacent_find(p.begin(), p.end(), std::greater_equal<>()) == p.end()) << "sorted, distinct";
            for (int x : p)
                EXPECT_TRUE(x > 0 && x % 100 == 0) << x;
        }
        // Case 1 alone has different phase lists; the next test pins down how they differ.
        if (row.caseNumber != 1) {
            EXPECT_EQ(positions(c.uncoverMarks), positions(c.sweepMarks));
        }
        const bool flags[] = {c.startStopsMusic, c.barClickHides, c.showBarEachTick};
        // These are, in order: startStopsMusic for every case but 10, barClickHides only for cases
        // 1, 2, 4 and 27, and showBarEachTick only for the title.
        const bool expected[] = {row.caseNumber != 10, row.caseNumber == 1 || row.caseNumber == 2 || row.caseNumber == 4 || row.caseNumber == 27,
                                 row.caseNumber == 0};
        EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(expected)));
    }
}

TEST(SweepTables, TheExceptionalRows)
{
    const std::vector<int> phase1 = positions(caseSweep(1).uncoverMarks);
    const std::vector<int> phase2 = positions(caseSweep(1).sweepMarks);
    std::vector<int> onlyPhase1, onlyPhase2;
    // set_difference needs sorted input, which the previous test checks.
    std::set_difference(phase1.begin(), phase1.end(), phase2.begin(), phase2.end(), std::back_inserter(onlyPhase1));
    std::set_difference(phase2.begin(), phase2.end(), phase1.begin(), phase1.end(), std::back_inserter(onlyPhase2));
    EXPECT_EQ(onlyPhase1, (std::vector{4200, 4700, 5100}));
    EXPECT_EQ(onlyPhase2, (std::vector{4100, 4600, 5000}));

    // Case 11: two synchronous beats, then the flat-line cue in the background every 200 twips.
    for (std::span<const BeatMark> list : {caseSweep(11).uncoverMarks, caseSweep(11).sweepMarks}) {
        ASSERT_EQ(list.size(), 19u);
        EXPECT_EQ(list[0].position, 100);
        EXPECT_EQ(list[1].position, 1000);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SoundCue expected = i < 2 ? SoundCue{Cue::Beat, PlayMode::Sync} : SoundCue{Cue::FlatLine, PlayMode::Async};
            EXPECT_EQ(list[i].cue, expected) << i;
            if (i >= 2) {
                // For i from 2 to 18 this gives 6800, 7000, up to 6800 + 200·16 = 10000.
                EXPECT_EQ(list[i].position, 6800 + 200 * static_cast<int>(i - 2));
            }
        }
    }
    // Case 10 ends in the same seventeen positions, as synchronous beats.
    const auto ten = caseSweep(10).sweepMarks;
    for (std::size_t i = 0; i < 17; ++i) {
        // This indexes the last seventeen marks, so case 10 must have at least that many.
        EXPECT_EQ(ten[ten.size() - 17 + i].position, 6800 + 200 * static_cast<int>(i));
        EXPECT_EQ(ten[ten.size() - 17 + i].cue, (SoundCue{Cue::Beat, PlayMode::Sync}));
    }
    // The title, case 16 and case 24 share one list.
    EXPECT_EQ(positions(titleSweep().sweepMarks), positions(caseSweep(16).sweepMarks));
    EXPECT_EQ(positions(titleSweep().sweepMarks), positions(caseSweep(24).sweepMarks));

    struct Geometry {
        int caseNumber, coverTop, coverHeight, barTop, barHeight;
    };
    // Each entry gives a case and its expected cover and bar top and height, in that order.
    for (const Geometry g : {Geometry{0, 0, 1575, 0, 1575}, Geometry{5, 840, 1455, 840, 1455}, Geometry{11, 840, 1455, 840, 1455},
                             Geometry{23, 720, 1455, 720, 1575}, Geometry{7, 720, 1575, 720, 1575}}) {
        const SweepConfig &c = configOf(g.caseNumber);
        EXPECT_EQ(std::tuple(c.coverTop, c.coverHeight, c.barTop, c.barHeight),
                  std::tuple(g.coverTop, g.coverHeight, g.barTop, g.barHeight))
            << g.caseNumber;
    }
}

// Runs every row through phase 1 and two phase-2 cycles: the tick counts of the table come out,
// every mark sounds exactly once per pass, and every beep finds the screen showing its tick.
TEST(MonitorSweep, EveryRowKeepsItsTicksAndSoundsEachMarkOncePerPass)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE("case " + std::to_string(row.caseNumber));
        const SweepConfig &config = configOf(row.caseNumber);
        Rig rig(config);
        rig.sweep.activate();

        int phase1Ticks = 0;
        std::map<int, int> phase1Sounds;
        // This counts intervals until the uncover timer stops. The assert aborts if it never stops
        // within 1000.
        while (rig.uncovering()) {
            const std::size_t before = rig.host.beats.size();
            rig.interval();
            ++phase1Ticks;
            if (rig.host.beats.size() > before) {
                const Host::Beat &b = rig.host.beats.back();
                // A cover-tested case sounds at cover positions, the others at bar positions. Each
                // mark must be heard once, and the map size must equal the mark count, so no
                // position outside the list sounds.
                ++phase1Sounds[row.tests == UncoverTest::Cover ? b.coverLeft : b.barLeft];
            }
            ASSERT_LT(phase1Ticks, 1000);
        }
        EXPECT_EQ(phase1Ticks, row.phase1Ticks);
        EXPECT_EQ(rig.sweep.coverLeft(), row.coverLimit);
        for (int p : positions(config.uncoverMarks))
            EXPECT_EQ(phase1Sounds[p], 1) << "phase 1, mark " << p;
        EXPECT_EQ(phase1Sounds.size(), config.uncoverMarks.size());

        // Phase 2: from the first wrap on, count two full cycles.
        ASSERT_TRUE(rig.sweeping());
        // This runs on to the bar's first wrap to 0. If phase 1 already left the bar at 0, as in
        // cases 5 and 20, no tick is needed. It then counts ticks until the bar next returns to 0,
        // one cycle.
        while (rig.sweep.barLeft() != 0)
            rig.interval();
        rig.host.beats.clear();
        int ticks = 0;
        do {
            rig.interval();
            ++ticks;
        } while (rig.sweep.barLeft() != 0 && ticks < 1000);
        EXPECT_EQ(ticks, row.phase2Cycle);
        std::map<int, int> phase2Sounds;
        for (const Host::Beat &b : rig.host.beats)
            ++phase2Sounds[b.barLeft];
        for (int p : positions(config.sweepMarks))
            EXPECT_EQ(phase2Sounds[p], 1) << "phase 2, mark " << p;
        EXPECT_EQ(phase2Sounds.size(), config.sweepMarks.size());
        for (const Host::Beat &b : rig.host.beats)
            EXPECT_EQ(b.paintedFirst, b.cue.mode != PlayMode::Async) << b.barLeft;
        EXPECT_TRUE(rig.sweep.coverVisible());
        EXPECT_TRUE(rig.sweep.barVisible());
    }
}

TEST(MonitorSweep, ActivationStartsFromTheLeftAndCaseOneBeepsOnTheSecondTick)
{
    Rig rig(caseSweep(1));
    rig.sweep.activate();
    // activate hides the other strips once and enters phase 1.
    EXPECT_EQ(rig.host.hides, 1);
    EXPECT_EQ(rig.sweep.state(), MonitorSweep::State::Uncovering);
    rig.interval();
    // The first tick moves both cover and bar one step, to 100, without a sound. Case 1's first
    // mark sounds on the second tick, at 200.
    EXPECT_EQ(std::pair(rig.sweep.coverLeft(), rig.sweep.barLeft()), std::pair(100, 100));
    EXPECT_TRUE(rig.host.beats.empty());
    rig.interval();
    ASSERT_EQ(rig.host.beats.size(), 1u);
    EXPECT_EQ(rig.host.beats[0].coverLeft, 200);
    EXPECT_EQ(rig.host.beats[0].cue, (SoundCue{Cue::Beat, PlayMode::Sync}));
}

// Sequences of operations and ticks against the positions, timers and sounds they must give.
TEST(MonitorSweep, OperationsInEachState)
{
    struct Step {
        int cover, bar;
        MonitorSweep::State state;
    };
    using S = MonitorSweep::State;

    {
        SCOPED_TRACE("start while uncovering changes nothing");
        Rig rig(caseSweep(3));
        rig.sweep.activate();
        for (int i = 0; i < 5; ++i)
            rig.interval();
        rig.sweep.start();
        // Five ticks have reached 500. start neither restarts the sweep nor turns the music loop
        // off.
        EXPECT_EQ(std::tuple(rig.sweep.coverLeft(), rig.sweep.barLeft(), rig.sweep.state()), std::tuple(500, 500, S::Uncovering));
        EXPECT_FALSE(rig.host.musicLoopOn);
    }
    for (const bool phase2First : {false, true}) {
        SCOPED_TRACE(phase2First ? "start while sweeping, phase 2 fires first" : "start while sweeping, phase 1 fires first");
        // Case 3 reads the bar in phase 1: with the bar one step before a mark, the extra
        // phase-1 tick lands on it and beeps, and the phase-2 tick of the same interval moves on.
        // Phase 1 starts one interval after the button. Pressed right after a phase-2 tick, it
        // ticks after phase 2's next tick; pressed halfway between two phase-2 ticks, one step
        // earlier, it ticks between them.
        Rig rig(caseSweep(3));
        rig.sweep.activate();
        while (rig.uncovering())
            rig.interval();
        while (rig.sweep.barLeft() != (phase2First ? 4100 : 4000))
            rig.interval();
        // Delaying the press by half an interval moves when phase 1's single tick falls relative
        // to phase 2's ticks.
        if (!phase2First)
            rig.clock.advance(MonitorSweep::kTickMs / 2);
        rig.host.beats.clear();
        rig.sweep.start();
        EXPECT_EQ(rig.sweep.state(), S::UncoveringOverSweeping);
        // Both variants end after the phase-1 tick. The state returns to Sweeping, the cover stays
        // at case 3's limit of 10000, the bar has moved on to 4300, and exactly one beep has
        // sounded, at 4200.
        rig.clock.advance(phase2First ? MonitorSweep::kTickMs : MonitorSweep::kTickMs * 3 / 2);
        EXPECT_EQ(rig.sweep.state(), S::Sweeping);
        EXPECT_EQ(rig.sweep.coverLeft(), 10000);
        EXPECT_EQ(rig.sweep.barLeft(), 4300);
        ASSERT_EQ(rig.host.beats.size(), 1u);
        EXPECT_EQ(rig.host.beats[0].barLeft, 4200);
    }
    {
        SCOPED_TRACE("start while sweeping on case 1 tests the parked cover: no beep");
        Rig rig(caseSweep(1));
        rig.sweep.activate();
        while (rig.uncovering())
            rig.interval();
        // Pressed halfway between two phase-2 ticks: phase 2 moves the bar to 1100, then phase 1
        // ticks once, at the bar's 1200 and the cover's 9600.
        while (rig.sweep.barLeft() != 1000)
            rig.interval();
        rig.clock.advance(MonitorSweep::kTickMs / 2);
        rig.host.beats.clear();
        rig.sweep.start();
        rig.interval();
        // The cover parked at 9600 is not one of case 1's marks, so the extra phase-1 tick is
        // silent.
        EXPECT_TRUE(rig.host.beats.empty());
        EXPECT_EQ(rig.sweep.state(), S::Sweeping);
    }
    {
        SCOPED_TRACE("stop while idle: no music, positions 0, loop on");
        Rig rig(caseSweep(6));
        rig.sweep.activate();
        rig.interval();
        rig.sweep.halt();
        EXPECT_EQ(rig.sweep.coverLeft(), 100); // halt keeps the positions
        // Nothing was running, so stop starts no music. It does reset both positions to 0 and
        // leaves the loop on.
        rig.sweep.stop();
        EXPECT_EQ(rig.host.musicStarts, 0);
        EXPECT_TRUE(rig.host.musicLoopOn);
        EXPECT_EQ(std::tuple(rig.sweep.coverLeft(), rig.sweep.barLeft(), rig.sweep.state()), std::tuple(0, 0, S::Idle));
    }
    {
        SCOPED_TRACE("stop while running starts the music; start then restarts from the left");
        Rig rig(caseSweep(6));
        rig.sweep.activate();
        for (int i = 0; i < 30; ++i)
            rig.interval();
        rig.sweep.setStripVisible(false); // a panel hides the monitor
        rig.sweep.setCoverVisible(false);
        rig.sweep.stop();
        EXPECT_EQ(rig.host.musicStarts, 1);
        EXPECT_TRUE(rig.host.musicLoopOn);
        EXPECT_EQ(rig.sweep.state(), S::Idle);
        // start shows the strip, cover and bar again, turns the loop off, and restarts from 0, so
        // the first tick gives 100.
        rig.sweep.start();
        EXPECT_FALSE(rig.host.musicLoopOn);
        EXPECT_TRUE(rig.sweep.stripVisible() && rig.sweep.coverVisible() && rig.sweep.barVisible());
        rig.interval();
        EXPECT_EQ(std::pair(rig.sweep.coverLeft(), rig.sweep.barLeft()), std::pair(100, 100));
    }
    {
        SCOPED_TRACE("case 10's monitor button leaves the music loop on");
        Rig rig(caseSweep(10));
        rig.host.musicLoopOn = true;
        // Case 10's startStopsMusic is false, so the loop set here stays on.
        rig.sweep.start();
        EXPECT_TRUE(rig.host.musicLoopOn);
    }
    {
        SCOPED_TRACE("case 20 wraps the bar on the last tick of phase 1, then runs to 10000");
        Rig rig(caseSweep(20));
        rig.sweep.activate();
        while (rig.uncovering())
            rig.interval();
        EXPECT_EQ(std::pair(rig.sweep.coverLeft(), rig.sweep.barLeft()), std::pair(9700, 0));
        int highest = 0;
        // 101 ticks from 0 reach 10000, case 20's barLimitSweep.
        for (int i = 0; i < 101; ++i) {
            rig.interval();
            highest = std::max(highest, rig.sweep.barLeft());
        }
        EXPECT_EQ(highest, 10000);
    }
    for (const int n : {4, 5}) {
        SCOPED_TRACE("case " + std::to_string(n) + " parks the cover at 9400");
        Rig rig(caseSweep(n));
        rig.sweep.activate();
        while (rig.uncovering())
            rig.interval();
        EXPECT_EQ(rig.sweep.coverLeft(), 9400);
        // Both cases park the cover at 9400. Case 4 tests the cover, and its bar stands at 9500
        // then wraps on the next tick. Case 5's bar has already wrapped and steps to 100.
        EXPECT_EQ(rig.sweep.barLeft(), n == 4 ? 9500 : 0);
        rig.interval();
        EXPECT_EQ(rig.sweep.barLeft(), n == 4 ? 0 : 100);
    }
    {
        SCOPED_TRACE("a click on the bar hides it; the sweep goes on");
        Rig rig(caseSweep(2));
        rig.sweep.activate();
        for (int i = 0; i < 10; ++i)
            rig.interval();
        // Case 2 has barClickHides: the bar stays hidden through later ticks until start shows it
        // again.
        rig.sweep.barClicked();
        EXPECT_FALSE(rig.sweep.barVisible());
        EXPECT_EQ(rig.sweep.state(), S::Uncovering);
        rig.interval();
        EXPECT_FALSE(rig.sweep.barVisible());
        rig.sweep.start();
        EXPECT_TRUE(rig.sweep.barVisible());
    }
    {
        SCOPED_TRACE("the title's bar shows from the first tick on");
        Rig rig(titleSweep());
        rig.sweep.setBarVisible(false);
        // resume does not show the bar at once. The title's showBarEachTick shows it again on
        // every tick, even after it is hidden.
        rig.sweep.resume();
        EXPECT_FALSE(rig.sweep.barVisible());
        rig.interval();
        EXPECT_TRUE(rig.sweep.barVisible());
        rig.sweep.setBarVisible(false);
        rig.interval();
        EXPECT_TRUE(rig.sweep.barVisible());
    }
}

TEST(MonitorSweep, CaseElevenBeepsTwiceThenSoundsTheFlatLineWithoutFreezing)
{
    Rig rig(caseSweep(11));
    rig.sweep.activate();
    while (rig.uncovering())
        rig.interval();
    std::vector<std::pair<int, Cue>> heard;
    for (const Host::Beat &b : rig.host.beats)
        heard.emplace_back(b.barLeft, b.cue.cue);
    // This gives 19 sounds in phase 1. The two synchronous beats find the screen painted first;
    // the flat-line cues, which are asynchronous, do not.
    ASSERT_EQ(heard.size(), 19u);
    EXPECT_EQ(heard[0], std::pair(100, Cue::Beat));
    EXPECT_EQ(heard[1], std::pair(1000, Cue::Beat));
    EXPECT_EQ(heard[2], std::pair(6800, Cue::FlatLine));
    EXPECT_EQ(heard[18], std::pair(10000, Cue::FlatLine));
    EXPECT_TRUE(rig.host.beats[0].paintedFirst);
    EXPECT_FALSE(rig.host.beats[2].paintedFirst);
}

} // namespace
