#include "sound/music_loop.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

struct MusicLoopTest : testing::Test {
    RecordingPlayer player;
    void SetUp() override { sound::setPlayer(&player); }
    void TearDown() override { sound::setPlayer(nullptr); }
};

TEST_F(MusicLoopTest, EachMusicHasItsInterval)
{
    MusicLoop a(Cue::MusicA);
    MusicLoop b(Cue::MusicB);
    EXPECT_EQ(a.intervalMs(), 38250);
    EXPECT_EQ(b.intervalMs(), 47550);
    // Qt would round a coarse timer of this length to whole seconds.
    EXPECT_EQ(a.timer().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(a.timer().objectName(), QStringLiteral("Timer4"));
}

TEST_F(MusicLoopTest, OnAndOffPlayNothingThemselves)
{
    MusicLoop loop(Cue::MusicB);
    EXPECT_FALSE(loop.isOn());
    loop.switchOn();
    EXPECT_TRUE(loop.isOn());
    loop.switchOff();
    EXPECT_FALSE(loop.isOn());
    EXPECT_TRUE(player.plays.empty());
}

TEST_F(MusicLoopTest, TickRestartsTheMusicInTheBackground)
{
    MusicLoop loop(Cue::MusicA);
    loop.switchOn();
    loop.tick();
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(player.plays[0].path, sound::encodedCuePath(Cue::MusicA));
    EXPECT_EQ(player.plays[0].mode, PlayMode::Async);
}

TEST_F(MusicLoopTest, SwitchingOnAgainKeepsTheCount)
{
    MusicLoop loop(Cue::MusicA);
    loop.switchOn();
    QThread::msleep(30);
    const int before = loop.timer().remainingTime();
    loop.switchOn();
    EXPECT_LE(loop.timer().remainingTime(), before);
    EXPECT_LT(loop.timer().remainingTime(), 38250 - 20);
}

} // namespace
