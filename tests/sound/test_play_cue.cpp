/*
 * Tests playCue and its helpers: each Cue maps to a fixed file in a folder under a settable sound
 * root, the path reaches the installed player in the file system's encoding, and each mode is
 * passed on unchanged. The blocking modes call the before-blocking hook before playing, which the
 * fixture counts. usualCue and usualMode give each cue its ordinary mode.
 */
#include "sound/play_cue.h"
#include "sound/recording_player.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

struct PlayCueTest : testing::Test {
    RecordingPlayer player;
    int blockingHooks = 0;

    void SetUp() override
    {
        sound::setPlayer(&player);
        // Counts the hook calls, so a test can see which modes run it.
        sound::setBeforeBlocking([this] { ++blockingHooks; });
    }
    void TearDown() override
    {
        sound::setPlayer(nullptr);
        sound::setBeforeBlocking({});
        // Resets the root to "/" so that the next test finds the folder at the root again.
        sound::setSoundRoot(QStringLiteral("/"));
    }
};

TEST_F(PlayCueTest, EveryCuePlaysFromTheFixedFolderAtTheRoot)
{
    const std::pair<Cue, const char *> rows[] = {
        {Cue::Stop, "/QuorvelSetup/Quorvel教学软件/0.wav"},   {Cue::Beat, "/QuorvelSetup/Quorvel教学软件/1.wav"},
        {Cue::FlatLine, "/QuorvelSetup/Quorvel教学软件/2.wav"}, {Cue::MusicA, "/QuorvelSetup/Quorvel教学软件/11.wav"},
        {Cue::MusicB, "/QuorvelSetup/Quorvel教学软件/12.wav"},  {Cue::Right, "/QuorvelSetup/Quorvel教学软件/Im.wav"},
        {Cue::Wrong, "/QuorvelSetup/Quorvel教学软件/Buzz.wav"},
    };
    for (const auto &[cue, path] : rows) {
        playCue(cue, PlayMode::Async);
        EXPECT_EQ(sound::cuePath(cue), QString::fromUtf8(path));
        // The path reaches the player in the file system's encoding.
        EXPECT_EQ(player.plays.back().path, QFile::encodeName(QString::fromUtf8(path)).toStdString());
    }
    EXPECT_EQ(player.plays.size(), std::size(rows));
}

TEST_F(PlayCueTest, ModesPassTheirFlagsAndOnlyBlockingModesRepaintFirst)
{
    playCue(Cue::Beat, PlayMode::Sync);
    playCue(Cue::MusicA, PlayMode::Async);
    playCue(Cue::Stop, PlayMode::NoDefault);
    ASSERT_EQ(player.plays.size(), 3u);
    // The modes reach the player as the values 0, 1 and 2 in the order Sync, Async, NoDefault.
    EXPECT_EQ(static_cast<int>(player.plays[0].mode), 0);
    EXPECT_EQ(static_cast<int>(player.plays[1].mode), 1);
    EXPECT_EQ(static_cast<int>(player.plays[2].mode), 2);
    // Two hook calls: one for Sync and one for NoDefault, none for Async.
    EXPECT_EQ(blockingHooks, 2);
}

TEST_F(PlayCueTest, UsualModesOfTheCues)
{
    // The stop cue plays with NoDefault; cues that mark a beat or an answer block, and the flat
    // line and the music play in the background.
    EXPECT_EQ(usualCue(Cue::Stop), (SoundCue{Cue::Stop, PlayMode::NoDefault}));
    for (Cue cue : {Cue::Beat, Cue::Right, Cue::Wrong})
        EXPECT_EQ(usualMode(cue), PlayMode::Sync);
    for (Cue cue : {Cue::FlatLine, Cue::MusicA, Cue::MusicB})
        EXPECT_EQ(usualMode(cue), PlayMode::Async);
}

TEST_F(PlayCueTest, TheRootCanBeMovedForTests)
{
    sound::setSoundRoot(QStringLiteral("/tmp/somewhere"));
    playCue(SoundCue{Cue::Right, PlayMode::Sync});
    EXPECT_EQ(player.plays.back().path, QFile::encodeName(QStringLiteral("/tmp/somewhere/QuorvelSetup/Quorvel教学软件/Im.wav")).toStdString());
}

TEST_F(PlayCueTest, WithoutAPlayerCuesAreSilent)
{
    // With no player installed, playCue plays nothing, and the recording player that was
    // uninstalled gets no play.
    sound::setPlayer(nullptr);
    playCue(Cue::Beat, PlayMode::Sync);
    EXPECT_TRUE(player.plays.empty());
}

} // namespace
