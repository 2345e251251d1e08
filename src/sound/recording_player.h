#pragma once

#include "sound/cue_player.h"

#include <functional>
#include <string>
#include <vector>

// A player that only writes down what it was asked to play, for tests.
class RecordingPlayer final : public CuePlayer {
public:
    struct Play {
        std::string path;
        PlayMode mode;
        friend bool operator==(const Play &, const Play &) = default;
    };

    void play(const std::string &path, PlayMode mode) override;

    std::vector<Play> plays;
    // Called for every play, after it has been written down.
    std::function<void(const Play &)> onPlay;
};
