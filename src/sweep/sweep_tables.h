#pragma once

#include "common/units.h"
#include "sound/sound_cue.h"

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
    std::span<const BeatMark> uncoverMarks; // ascending by position
    std::span<const BeatMark> sweepMarks;   // ascending by position
    bool startStopsMusic = true;
    bool barClickHides = false;
    bool showBarEachTick = false;
    int coverTop = kStripTop;
    int coverHeight = 1575;
    int barTop = kStripTop;
    int barHeight = 1575;
};

// caseNumber runs from 1 to 27; any other number is a fault of the caller and ends the program.
const SweepConfig &caseSweep(int caseNumber);
const SweepConfig &titleSweep();

// The marks' positions alone, in order: what the rhythm engine ties the beats to.
std::vector<int> markPositions(std::span<const BeatMark> marks);
