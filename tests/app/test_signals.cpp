// SIGTERM and SIGINT end the program at once from every screen, also while a synchronous cue
// holds it: no stop cue is heard, and nothing plays on. The program runs in a child process with
// SDL's "disk" driver, which writes everything the device is given to a file, and is started the
// way a background job of a script is, with SIGINT ignored.
#include "support/disk_recording.h"
#include "support/wav_fixtures.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <string>

namespace {

// Each sound at its own amplitude, so that the recording tells them apart.
constexpr double kStop = 0.7;
constexpr double kBeat = 0.5;
constexpr double kMusic = 0.25;
constexpr double kOther = 0.4;

class SignalTest : public testing::Test {
protected:
    QTemporaryDir dir;

    std::string recording() const { return dir.filePath(QStringLiteral("heard.raw")).toStdString(); }

    void writeSounds(double beatSeconds)
    {
        const QString folder = dir.filePath(QStringLiteral("QuorvelSetup/Quorvel教学软件"));
        ASSERT_TRUE(QDir().mkpath(folder));
        auto write = [&](const char *name, double seconds, double amplitude) {
            const std::string path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).toStdString();
            ASSERT_TRUE(fixtures::writeTone(path, seconds, amplitude, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100}));
        };
        write("0.wav", 1.0, kStop);
        write("1.wav", beatSeconds, kBeat);
        write("2.wav", 0.3, kOther);
        write("11.wav", 5.0, kMusic);
        write("12.wav", 5.0, kMusic);
        write("Im.wav", 0.3, kOther);
        write("Buzz.wav", 0.3, kOther);
    }

    // Starts the program on the screen and waits until its event loop runs.
    void start(QProcess &program, const char *screen)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), QString::fromStdString(recording()));
        program.setProcessEnvironment(env);
        // As a shell without job control starts a program in the background, SIGINT ignored; and
        // SIGTERM blocked, as some launchers leave it. The program must end all the same.
        program.setChildProcessModifier([] {
            std::signal(SIGINT, SIG_IGN);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTERM);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
        });
        program.start(QStringLiteral(QUORVEL_SIGNAL_TARGET), {dir.path(), QString::fromLatin1(screen)});
        ASSERT_TRUE(program.waitForStarted(5000));
        QDeadlineTimer deadline(10000);
        while (!program.readAllStandardOutput().contains("ready") && !deadline.hasExpired())
            program.waitForReadyRead(100);
        ASSERT_FALSE(deadline.hasExpired()) << "the program did not start";
    }

    // Sends the signal; returns the seconds until the program was gone.
    static double end(QProcess &program, int signal)
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), signal);
        program.waitForFinished(5000);
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    Recording heard() const { return Recording::read(recording(), 44100, 2); }
};

TEST_F(SignalTest, EveryScreenEndsAtOnceWithoutTheStopCue)
{
    writeSounds(0.05);
    const std::pair<const char *, int> rows[] = {
        {"title", SIGTERM}, {"1", SIGINT},     {"11", SIGTERM}, // case 11 sounds its flat-line cue too
        {"27", SIGINT},     {"index", SIGTERM}, {"quiz", SIGINT}, // the index plays its music
    };
    for (const auto &[screen, signal] : rows) {
        SCOPED_TRACE(std::string(screen) + (signal == SIGTERM ? " SIGTERM" : " SIGINT"));
        QFile::remove(QString::fromStdString(recording()));
        QProcess program;
        start(program, screen);
        QThread::msleep(400);
        ASSERT_EQ(program.state(), QProcess::Running);
        EXPECT_LT(end(program, signal), 1.0);
        EXPECT_EQ(program.state(), QProcess::NotRunning);
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(program.exitCode(), signal);
        EXPECT_EQ(heard().framesAt(kStop), 0u);
    }
}

TEST_F(SignalTest, ASynchronousCueDoesNotHoldTheEnd)
{
    writeSounds(4.0); // every beat holds the program for four seconds
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QFile::remove(QString::fromStdString(recording()));
        QProcess program;
        start(program, "1");
        // Until the device has been given a tenth of a second of the first beat.
        QDeadlineTimer deadline(10000);
        while (heard().framesAt(kBeat) < 4410 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_FALSE(deadline.hasExpired()) << "no beat was heard";
        EXPECT_LT(end(program, signal), 1.0);
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(program.exitCode(), signal);
        const Recording r = heard();
        EXPECT_LT(r.framesAt(kBeat), r.frames(2.0)); // cut off, not played out
        EXPECT_EQ(r.framesAt(kStop), 0u);
    }
}

} // namespace
