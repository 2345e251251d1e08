// Test helper: the program as it starts, with its sound folder under ROOT instead of the file
// system's root, brought straight to one screen. Prints "ready" once its event loop runs.
//   quorvel_signal_target ROOT SCREEN     SCREEN: title, index, quiz or a case number
#include "app/program.h"
#include "sound/play_cue.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    QApplication app(argc, argv);
    sound::setSoundRoot(QString::fromLocal8Bit(argv[1]));
    Program program;
    const std::string screen = argv[2];
    if (screen == "title")
        program.start();
    else if (screen == "index")
        program.screens().arrive(ScreenId::index());
    else if (screen == "quiz")
        program.screens().arrive(ScreenId::quiz());
    else
        program.screens().arrive(ScreenId::caseScreen(std::atoi(screen.c_str())));
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
