/*
 * Tests MusicLoop, which replays a music cue through the installed player every interval of a
 * timer it makes from the given clock. SteppedClock lets the tests move time by hand, and
 * RecordingPlayer records each play with its path and mode.
 */
#include "clock/qt_clock.h"
#include "clock/stepped_clock.h"
#include "sound/music_loop.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"

#include <gtest/gtest.h>

namespace {

struct MusicLoopTest : testing::Test {
    RecordingPlayer player;
    SteppedClock clock;
    void SetUp() override { sound::setPlayer(&player); }
    // Uninstalling stops later tests from playing into a player destroyed with this fixture.
    void TearDown() override { sound::setPlayer(nullptr); }
};

TEST_F(MusicLoopTest, EachMusicHasItsInterval)
{
    MusicLoop a(Cue::MusicA, clock);
    MusicLoop b(Cue::MusicB, clock);
    EXPECT_EQ(a.intervalMs(), 38250);
    EXPECT_EQ(b.intervalMs(), 47550);
    EXPECT_EQ(a.timer().name(), "music");
}

TEST_F(MusicLoopTest, OnAndOffPlayNothingThemselves)
{
    MusicLoop loop(Cue::MusicB, clock);
    EXPECT_FALSE(loop.isOn());
    loop.switchOn();
    EXPECT_TRUE(loop.isOn());
    loop.switchOff();
    EXPECT_FALSE(loop.isOn());
    EXPECT_TRUE(player.plays.empty());
}

TEST_F(MusicLoopTest, WhileOnTheMusicRestartsInTheBackgroundEveryInterval)
{
    MusicLoop loop(Cue::MusicA, clock);
    loop.switchOn();
    // Nothing plays until a full interval has passed; the first play falls on 38250 ms exactly.
    clock.advance(38249);
    EXPECT_TRUE(player.plays.empty());
    clock.advance(1);
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(player.plays[0], (RecordingPlayer::Play{sound::encodedCuePath(Cue::MusicA), PlayMode::Async}));
    // Each further interval adds one play; after switchOff no more plays come however far time
    // runs.
    clock.advance(38250);
    EXPECT_EQ(player.plays.size(), 2u);
    loop.switchOff();
    clock.advance(100000);
    EXPECT_EQ(player.plays.size(), 2u);
}

TEST_F(MusicLoopTest, SwitchingOnAgainKeepsTheCount)
{
    MusicLoop loop(Cue::MusicB, clock);
    loop.switchOn();
    clock.advance(40000);
    // Switching on again while on does not restart the timer, so the play still comes 47550 ms
    // after the first switchOn.
    loop.switchOn();
    clock.advance(7550);
    EXPECT_EQ(player.plays.size(), 1u); // at 47550, not 40000 + 47550
}

TEST(QtClockTest, TimersKeepTheirNameAndInterval)
{
    // A real Qt timer; with no event loop running, its empty callback never fires here.
    std::unique_ptr<Timer> timer = qtClock().makeTimer("music", 38250, [] {});
    timer->start();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->name(), "music");
    EXPECT_EQ(timer->interval(), 38250);
    timer->stop();
    EXPECT_FALSE(timer->isActive());
}

} // namespace
