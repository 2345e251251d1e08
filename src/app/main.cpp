#include "app/program.h"
#include "app/single_copy.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Without a display Qt cannot start and says why in a fatal message, which would abort with a
// core dump. A start that cannot happen is not a crash: its message, then status 1.
void endWhenQtCannotStart(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // --help, --export-history, --print-casebook, --print-worksheet and bad usage end here, before any window or display is needed.
    if (const std::optional<int> status = runWindowlessOptions(argc, argv))
        return *status;
    const QtMessageHandler usual = qInstallMessageHandler(endWhenQtCannotStart);
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    // The menu entry the windows belong to, for docks and task bars that group by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    SingleCopy single(singleCopyNameHere());
    Program *running = nullptr;
    if (single.handOverToRunningCopy([&running] {
            if (running)
                running->screens().bringToFront();
        }))
        return 0;
    Program program;
    running = &program;
    program.start();
    return QApplication::exec();
}
