#include "app/program.h"

#include "base/fonts.h"
#include "sound/play_cue.h"

#include <QApplication>

#include <string>
#include <vector>

Program::Program()
{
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
