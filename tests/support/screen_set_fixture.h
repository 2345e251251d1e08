#pragma once

// A fresh set of the program's screens for each test, with every sound they ask for recorded
// rather than played.

#include "app/screen_set.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"

#include <gtest/gtest.h>

#include <memory>

class ScreenSetTest : public testing::Test {
protected:
    RecordingPlayer player;
    std::unique_ptr<ScreenSet> screens = std::make_unique<ScreenSet>();

    void SetUp() override { sound::setPlayer(&player); }
    // The screens go first: closing them may still play a sound.
    void TearDown() override
    {
        screens.reset();
        sound::setPlayer(nullptr);
    }
};
