/*
 * Maps each cue to one row of a fixed table giving its user-visible name, its file name, its usual
 * play mode and, for the two music cues, the loop interval; each public lookup searches that
 * table.
 */
#include "sound/sound_cue.h"

#include <cstdlib>

namespace {

struct CueRow {
    Cue cue;
    std::string_view name;
    std::string_view file;
    PlayMode mode;
    int musicIntervalMs; // 0 for the cues that are not music
};

constexpr std::array<CueRow, 7> kCueTable = {{
    {Cue::Stop, "0", "0.wav", PlayMode::NoDefault, 0},
    {Cue::Beat, "1", "1.wav", PlayMode::Sync, 0},
    {Cue::FlatLine, "2", "2.wav", PlayMode::Async, 0},
    {Cue::MusicA, "11", "11.wav", PlayMode::Async, 38250},
    {Cue::MusicB, "12", "12.wav", PlayMode::Async, 47550},
    {Cue::Right, "Im", "Im.wav", PlayMode::Sync, 0},
    {Cue::Wrong, "Buzz", "Buzz.wav", PlayMode::Sync, 0},
}};

// A linear search over the seven rows; a cue without a row aborts the program instead of returning
// a default row.
const CueRow &row(Cue cue)
{
    for (const CueRow &r : kCueTable)
        if (r.cue == cue)
            return r;
    std::abort(); // every enumerator has a row
}

} // namespace

std::string_view cueName(Cue cue) { return row(cue).name; }
std::string_view cueFileName(Cue cue) { return row(cue).file; }
PlayMode usualMode(Cue cue) { return row(cue).mode; }
int musicIntervalMs(Cue music) { return row(music).musicIntervalMs; }
