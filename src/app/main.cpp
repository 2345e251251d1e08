#include "app/fonts.h"
#include "app/screen_set.h"
#include "sound/play_cue.h"
#include "sound/sdl_player.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Every screen's close ends the program through the exit rule, never by the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();

    SdlPlayer player;
    std::vector<std::string> cuePaths;
    for (Cue cue : kAllCues)
        cuePaths.push_back(sound::encodedCuePath(cue));
    player.prepare(cuePaths);
    sound::setPlayer(&player);
    // A synchronous sound blocks the thread: paint what has changed first, and nothing else.
    sound::setBeforeBlocking([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); });

    int status = 0;
    {
        ScreenSet screens;
        screens.start();
        status = QApplication::exec();
    }
    sound::setPlayer(nullptr);
    return status;
}
