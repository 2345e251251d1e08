// The real player, heard through SDL's "disk" driver, which writes what the device would play to a
// file at the device's own pace.
#include "sound/sdl_player.h"
#include "support/disk_recording.h"
#include "support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

class SdlPlayerTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<SdlPlayer> player;
    int rate = 0;
    int channels = 0;

    std::string path(const char *name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    std::string output() const { return path("heard.raw"); }

    void SetUp() override
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(output()));
        player = std::make_unique<SdlPlayer>();
        ASSERT_EQ(player->driver(), "disk");
        rate = player->deviceRate();
        channels = player->deviceChannels();
    }
    void TearDown() override
    {
        player.reset();
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILE");
    }

    // Closes the device and reads back everything it was given.
    Recording heard()
    {
        player.reset();
        return Recording::read(output(), rate, channels);
    }

    static double secondsOf(const std::function<void()> &f)
    {
        QElapsedTimer t;
        t.start();
        f();
        return static_cast<double>(t.nsecsElapsed()) / 1e9;
    }
};

// One device buffer of slack either way.
constexpr double kSlack = 0.03;

// The most a device can have played in a stretch of wall-clock time: a busy machine only makes it
// play less. SDL's disk driver paces itself by whole milliseconds per buffer, a little fast.
double mostFramesIn(const Recording &r, double seconds)
{
    return static_cast<double>(r.frames(seconds)) * 1.1 + 2 * 1024;
}

TEST_F(SdlPlayerTest, SynchronousCueIsHeardWholeAndReturnsAfterIt)
{
    ASSERT_TRUE(fixtures::writeTone(path("beep.wav"), 0.3, 0.5));
    const double took = secondsOf([&] { player->play(path("beep.wav"), PlayMode::Sync); });
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 2.0);
    EXPECT_GT(player->lastStartLatency(), 0ns);
    const Recording r = heard();
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.5)), static_cast<double>(r.frames(0.3)), r.frames(kSlack));
}

TEST_F(SdlPlayerTest, AsynchronousCueReturnsAtOnceAndIsCutByTheNext)
{
    ASSERT_TRUE(fixtures::writeTone(path("music.wav"), 3.0, 0.25));
    ASSERT_TRUE(fixtures::writeTone(path("beep.wav"), 0.2, 0.5));
    player->prepare({path("music.wav")});
    QElapsedTimer between;
    const double took = secondsOf([&] { player->play(path("music.wav"), PlayMode::Async); });
    between.start();
    // Back long before the 3 s of music could have been played: it did not wait for them.
    EXPECT_LT(took, 1.5);
    std::this_thread::sleep_for(400ms);
    const double musicSeconds = static_cast<double>(between.nsecsElapsed()) / 1e9;
    player->play(path("beep.wav"), PlayMode::Sync);
    const Recording r = heard();
    // The music sounded, in one piece, until the beep started, never beside or after it, and for
    // no longer than the time between the two calls.
    const double music = static_cast<double>(r.framesAt(0.25));
    EXPECT_GT(music, static_cast<double>(r.frames(0.1)));
    EXPECT_LT(music, mostFramesIn(r, musicSeconds));
    EXPECT_NEAR(music, static_cast<double>(r.firstAt(0.5) - r.firstAt(0.25)), 2.0);
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.5)), static_cast<double>(r.frames(0.2)), r.frames(kSlack));
    EXPECT_EQ(r.soundingFrames(), r.framesAt(0.25) + r.framesAt(0.5));
}

TEST_F(SdlPlayerTest, UnplayableFileGivesTheDefaultToneOrSilence)
{
    const std::string missing = path("missing.wav");
    const std::string pipe = path("1.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    const double silent = secondsOf([&] { player->play(missing, PlayMode::NoDefault); });
    EXPECT_LT(silent, 0.1);
    const double defaultTone = secondsOf([&] { player->play(missing, PlayMode::Sync); });
    EXPECT_GE(defaultTone, 0.28);
    EXPECT_LT(defaultTone, 2.0);
    // A named pipe is never opened for reading, so it cannot hang the program.
    const double fromPipe = secondsOf([&] { player->play(pipe, PlayMode::Sync); });
    EXPECT_LT(fromPipe, 2.0);
    const Recording r = heard();
    // Two default tones of about 0.3 s each and nothing from the no-default cue.
    EXPECT_NEAR(static_cast<double>(r.soundingFrames()), static_cast<double>(r.frames(0.6)), r.frames(0.08));
}

TEST_F(SdlPlayerTest, SilentNoDefaultCueStillStopsTheMusic)
{
    ASSERT_TRUE(fixtures::writeTone(path("music.wav"), 3.0, 0.25));
    QElapsedTimer between;
    between.start();
    player->play(path("music.wav"), PlayMode::Async);
    std::this_thread::sleep_for(300ms);
    const double musicSeconds = static_cast<double>(between.nsecsElapsed()) / 1e9;
    player->play(path("missing.wav"), PlayMode::NoDefault);
    std::this_thread::sleep_for(500ms);
    const Recording r = heard();
    EXPECT_GT(r.framesAt(0.25), r.frames(0.05));
    EXPECT_LT(static_cast<double>(r.framesAt(0.25)), mostFramesIn(r, musicSeconds));
}

TEST_F(SdlPlayerTest, ChangedOrRemovedFileIsNoticed)
{
    const std::string beep = path("beep.wav");
    ASSERT_TRUE(fixtures::writeTone(beep, 0.1, 0.25));
    player->play(beep, PlayMode::Sync);
    ASSERT_TRUE(fixtures::writeTone(beep + ".new", 0.1, 0.5));
    std::filesystem::rename(beep + ".new", beep);
    player->play(beep, PlayMode::Sync);
    // Rewritten in place: the same file, with other contents.
    ASSERT_TRUE(fixtures::writeTone(beep, 0.15, 0.75));
    player->play(beep, PlayMode::Sync);
    std::filesystem::remove(beep);
    const double took = secondsOf([&] { player->play(beep, PlayMode::NoDefault); });
    EXPECT_LT(took, 0.1);
    const Recording r = heard();
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.25)), static_cast<double>(r.frames(0.1)), r.frames(kSlack));
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.5)), static_cast<double>(r.frames(0.1)), r.frames(kSlack));
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.75)), static_cast<double>(r.frames(0.15)), r.frames(kSlack));
}

// The sweep's pattern: a 10 ms timer whose tick plays the beat synchronously. The beep is 5 device
// buffers less 12 frames long, so that its last sample lies at the end of a buffer, the furthest
// from the callback that asks for the next one.
TEST_F(SdlPlayerTest, ASynchronousCueHoldsEveryTimerUntilItsLastSampleHasBeenPlayed)
{
    const double beepSeconds = (5 * 512 - 12) / 44100.0;
    ASSERT_TRUE(fixtures::writeTone(path("beep.wav"), beepSeconds, 0.5));
    player->prepare({path("beep.wav")});
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    std::vector<std::pair<qint64, qint64>> plays; // start and end of each play call
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back(clock.nsecsElapsed());
        // Three beeps, then a few ticks after the last, however slowly a busy machine runs them.
        if (plays.size() == 3 && ticks.size() >= 12 * 2 + 5 + 3)
            loop.quit();
        else if (ticks.size() % 12 == 5) {
            const qint64 start = clock.nsecsElapsed();
            player->play(path("beep.wav"), PlayMode::Sync);
            plays.emplace_back(start, clock.nsecsElapsed());
        }
    });
    timer.start();
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    const double deviceBuffer = static_cast<double>(player->deviceBuffer().count()) / 1e9;
    const Recording r = heard();
    ASSERT_EQ(plays.size(), 3u);
    // Each beep was heard whole; the recording's frames at the device's rate give its length.
    const auto beepFrames = static_cast<double>(r.framesAt(0.5)) / static_cast<double>(plays.size());
    EXPECT_NEAR(beepFrames, static_cast<double>(r.frames(beepSeconds)), 2.0);
    // A sample handed to the device is heard once the device has played its own buffer, so no
    // beep can end before the play call plus that buffer plus the beep's length.
    const double heardEndAfterCall = deviceBuffer + beepFrames / r.rate;
    for (const auto &play : plays) {
        const qint64 start = play.first;
        const qint64 end = play.second;
        const auto next = std::find_if(ticks.begin(), ticks.end(), [&](qint64 t) { return t > start; });
        ASSERT_NE(next, ticks.end());
        EXPECT_GE(static_cast<double>(*next - start) / 1e9, heardEndAfterCall);
        // Held for the sound, not for the two seconds a stalled device is given.
        EXPECT_LT(static_cast<double>(*next - start) / 1e9, heardEndAfterCall + 1.0);
        // The ticks missed meanwhile are not made up in a burst afterwards.
        EXPECT_LT(std::count_if(ticks.begin(), ticks.end(), [&](qint64 t) { return t >= end && t < end + 4'000'000; }), 2);
    }
}

TEST(SdlPlayerFallback, WithoutADeviceTheDummyDriverKeepsSoundsTheirLength)
{
    QTemporaryDir dir;
    const std::string beep = dir.filePath(QStringLiteral("beep.wav")).toStdString();
    ASSERT_TRUE(fixtures::writeTone(beep, 0.25));
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    {
        SdlPlayer player;
        EXPECT_EQ(player.driver(), "dummy");
        QElapsedTimer t;
        t.start();
        player.play(beep, PlayMode::Sync);
        EXPECT_GE(t.elapsed(), 250);
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
}

} // namespace
