#include "support/data_home.h"

#include <QApplication>

#include "support/test_main.h"

#include <cstdlib>

// Widget tests run headless unless the caller asks for a real display.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    // The learner history of whatever the tests start goes to a folder of the process's own.
    const TemporaryDataHome dataHome;
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return runAllTests();
}
