#include "app/print_option.h"

#include "base/fonts.h"
#include "history/command_line.h"
#include "print/case_book.h"

#include <QDate>
#include <QGuiApplication>
#include <QString>

#include <cstdio>

int printCaseBook(const std::string &program, const std::string &file, char *argv0)
{
    // Fonts and the PDF writer need a GUI application, not a display. What Qt notes on the way
    // (such as a missing runtime folder) is nothing the user could act on; its errors still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char *qtArgv[] = {argv0, platformOption, offscreen, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    installFontSubstitutions();
    QString reason;
    if (!writeCaseBook(QString::fromLocal8Bit(file.c_str()), QDate::currentDate(), &reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), file.c_str(), qPrintable(reason));
        return kExitFailure;
    }
    return kExitSuccess;
}
