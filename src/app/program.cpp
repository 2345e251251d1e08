#include "app/program.h"

#include "base/fonts.h"
#include "base/screen.h"
#include "sound/play_cue.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <csignal>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <pthread.h>
#endif

namespace {

constexpr int kLatestPrepareMs = 1000;

// SIGTERM and SIGINT end the program at once, wherever it is, even inside a synchronous cue: no
// stop cue, and the sound ends with the process. A program started in the background by a shell
// without job control inherits SIGINT ignored, and may inherit either blocked: both are put back.
void endOnTermAndInt()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
#ifndef Q_OS_WIN
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
#endif
}

} // namespace

Program::Program()
{
    endOnTermAndInt();
    // Every screen's close ends the program through the exit rule, never the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    sound::setPlayer(&m_player);
    sound::setBeforeBlocking(paintPendingChanges);
    // Decoding the two pieces of music takes about a tenth of a second of the processor, which the
    // title needs more for its first paint. A cue asked for before its turn is decoded at once; a
    // title never painted (started minimised) does not hold the decoding back for long.
    qApp->installEventFilter(this);
    QTimer::singleShot(kLatestPrepareMs, static_cast<QObject *>(this), [this] { prepareCues(); });
}

Program::~Program()
{
    if (qApp)
        qApp->removeEventFilter(this);
    sound::setBeforeBlocking({});
    sound::setPlayer(nullptr);
}

bool Program::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && qobject_cast<Screen *>(watched)) {
        qApp->removeEventFilter(this);
        // Once this paint has reached the window.
        QTimer::singleShot(0, static_cast<QObject *>(this), [this] { prepareCues(); });
    }
    return false;
}

void Program::prepareCues()
{
    if (m_cuesPrepared)
        return;
    m_cuesPrepared = true;
    qApp->removeEventFilter(this);
    // The short cues first: the beep is wanted at the title's first beat, the music only after a
    // case screen's panel button.
    std::vector<std::string> cuePaths;
    for (bool music : {false, true})
        for (Cue cue : kAllCues)
            if ((musicIntervalMs(cue) > 0) == music)
                cuePaths.push_back(sound::encodedCuePath(cue));
    m_player.prepare(cuePaths);
}

void paintPendingChanges() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
