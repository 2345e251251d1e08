#pragma once

#include "common/units.h"
#include "sound/sound_cue.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// The constants of one monitor sweep: how far the cover and the erase bar travel,
// which position the uncovering phase tests, and where the beeps sound.
// Positions and sizes are twips (15 to a pixel); a mark at position p lies over
// pixel column p / 15 of the strip, at a QRS complex of that strip.

struct BeatMark {
    int position;
    SoundCue cue;
};

enum class UncoverTest { Cover, Bar };

struct SweepConfig {
    int coverLimit = 0;      // phase 1 ends on the tick that finds the cover at or above this
    int barLimitUncover = 0; // the bar wraps to 0 at or above this during phase 1
    int barLimitSweep = 0;   // the same in phase 2
    UncoverTest uncoverTests = UncoverTest::Bar;
    std::span<const BeatMark> uncoverMarks{}; // ascending by position
    std::span<const BeatMark> sweepMarks{};   // ascending by position
    bool startStopsMusic = true;
    bool barClickHides = false;
    bool showBarEachTick = false;
    int coverTop = kStripTop;
    int coverHeight = 1575;
    int barTop = kStripTop;
    int barHeight = 1575;
};

const SweepConfig &titleSweep();

// The marks' positions alone, in order: what the rhythm engine ties the beats to.
std::vector<int> markPositions(std::span<const BeatMark> marks);

// What a table of sweeps is written with.

inline constexpr SoundCue kBeatMarkCue{Cue::Beat, PlayMode::Sync};
inline constexpr SoundCue kFlatLineMarkCue{Cue::FlatLine, PlayMode::Async};

// Marks at the positions given, in twips, each sounding `cue`.
template <std::size_t N>
constexpr std::array<BeatMark, N> beatMarks(const int (&positions)[N], SoundCue cue = kBeatMarkCue)
{
    std::array<BeatMark, N> marks{};
    for (std::size_t i = 0; i < N; ++i)
        marks[i] = {positions[i], cue};
    return marks;
}

// Marks every `Step` twips from `First` to `Last`, both included.
template <int First, int Last, int Step>
constexpr auto marksEvery(SoundCue cue)
{
    std::array<BeatMark, (Last - First) / Step + 1> marks{};
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = {First + static_cast<int>(i) * Step, cue};
    return marks;
}

template <std::size_t A, std::size_t B>
constexpr std::array<BeatMark, A + B> joinMarks(const std::array<BeatMark, A> &a, const std::array<BeatMark, B> &b)
{
    std::array<BeatMark, A + B> marks{};
    for (std::size_t i = 0; i < A; ++i)
        marks[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        marks[A + i] = b[i];
    return marks;
}

// One sweep's row: its limits and the marks both phases test; `rest` gives what differs from
// the defaults (phase 2's own marks, the flags, the cover's and the bar's place), its limits and
// phase 1 marks unread.
constexpr SweepConfig sweepRow(int coverLimit, int barLimitUncover, int barLimitSweep, UncoverTest tests,
                               std::span<const BeatMark> marks, SweepConfig rest = {})
{
    SweepConfig c = rest;
    c.coverLimit = coverLimit;
    c.barLimitUncover = barLimitUncover;
    c.barLimitSweep = barLimitSweep;
    c.uncoverTests = tests;
    c.uncoverMarks = marks;
    if (rest.sweepMarks.empty())
        c.sweepMarks = marks;
    return c;
}

// Every mark is a multiple of 100, the marks of a list ascend, and none lies above the limit of
// the position it is tested against, so each sounds once per pass.
constexpr bool marksFitLimits(const SweepConfig &c)
{
    const auto fit = [](std::span<const BeatMark> marks, int limit) {
        int previous = -1;
        for (const BeatMark &m : marks) {
            if (m.position % 100 != 0 || m.position <= previous || m.position > limit)
                return false;
            previous = m.position;
        }
        return true;
    };
    const int uncoverLimit = c.uncoverTests == UncoverTest::Cover ? c.coverLimit : c.barLimitUncover;
    return fit(c.uncoverMarks, uncoverLimit) && fit(c.sweepMarks, c.barLimitSweep);
}
