#include "app/program.h"

#include "base/fonts.h"
#include "sound/play_cue.h"

#include <QApplication>

#include <csignal>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <pthread.h>
#endif

namespace {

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

    std::vector<std::string> cuePaths;
    for (Cue cue : kAllCues)
        cuePaths.push_back(sound::encodedCuePath(cue));
    m_player.prepare(cuePaths);
    sound::setPlayer(&m_player);
    sound::setBeforeBlocking(paintPendingChanges);
}

Program::~Program()
{
    sound::setBeforeBlocking({});
    sound::setPlayer(nullptr);
}

void paintPendingChanges() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
