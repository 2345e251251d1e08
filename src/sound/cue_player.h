#pragma once

#include "sound/sound_cue.h"

#include <string>
#include <vector>

// The program's WAV player. It is handed a path in the file system's encoding and a play mode:
// - Sync: plays the file and returns when it has ended;
// - Async: starts the file and returns at once;
// - NoDefault: as Sync, but a file that cannot be played gives silence and an immediate return.
// A file that cannot be played gives the default tone in the Sync and Async modes.
// There is one voice: starting any sound stops an asynchronous one still sounding.
// Nothing is ever reported back.
class CuePlayer {
public:
    virtual ~CuePlayer();
    virtual void play(const std::string &path, PlayMode mode) = 0;
    // These files will be played: a player may decode them ahead of time.
    virtual void prepare(const std::vector<std::string> &paths);
};
