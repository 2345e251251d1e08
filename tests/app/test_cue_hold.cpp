// The stop cue holds a move for as long as it is heard: the next screen appears only after the
// device has played the cue's last sample. Measured with the real player on SDL's "disk" driver.
#include "app/program.h"
#include "app/screen_set.h"
#include "cases/case_screen.h"
#include "sound/play_cue.h"
#include "sound/sdl_player.h"
#include "support/disk_recording.h"
#include "support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Notes when a screen other than `from` is first shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QElapsedTimer &clock, const QString &target) : m_clock(clock), m_target(target) {}
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && shownAt < 0 && object->objectName() == m_target)
            shownAt = m_clock.nsecsElapsed();
        return false;
    }

private:
    QElapsedTimer &m_clock;
    QString m_target;
};

TEST(StopCue, TheNextScreenAppearsOnceTheCueHasBeenHeard)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("QuorvelSetup/Quorvel教学软件"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Four device buffers less a few frames: its last sample ends a buffer.
    const double cueSeconds = (4 * 512 - 10) / 44100.0;
    ASSERT_TRUE(fixtures::writeTone(QFile::encodeName(folder + QStringLiteral("/0.wav")).toStdString(), cueSeconds, 0.7,
                                    {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100}));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", dir.filePath(QStringLiteral("heard.raw")).toLocal8Bit());
    sound::setSoundRoot(dir.path());
    int rate = 0;
    {
        SdlPlayer player;
        sound::setPlayer(&player);
        player.prepare({sound::encodedCuePath(Cue::Stop)});
        ScreenSet screens;
        screens.arrive(ScreenId::caseScreen(1));
        auto &first = dynamic_cast<CaseScreen &>(screens.get(ScreenId::caseScreen(1)));
        QElapsedTimer clock;
        clock.start();
        ShowWatcher watcher(clock, formName(ScreenId::caseScreen(2)));
        qApp->installEventFilter(&watcher);
        first.goNext();
        qApp->removeEventFilter(&watcher);
        ASSERT_GE(watcher.shownAt, 0);
        // The device holds its own buffer before it plays what it is handed.
        const double heardBy = static_cast<double>(player.deviceBuffer().count()) / 1e9 + cueSeconds;
        EXPECT_GE(static_cast<double>(watcher.shownAt) / 1e9, heardBy);
        rate = player.deviceRate();
        sound::setPlayer(nullptr);
    }
    // The cue was heard whole (the recording is complete once the device is closed).
    const Recording r = Recording::read(dir.filePath(QStringLiteral("heard.raw")).toStdString(), rate, 2);
    EXPECT_NEAR(static_cast<double>(r.framesAt(0.7)), cueSeconds * rate, 2.0);
    sound::setSoundRoot(QStringLiteral("/"));
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("SDL_DISKAUDIOFILE");
}

} // namespace
