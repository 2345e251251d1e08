#include "app/print_option.h"

#include "base/fonts.h"
#include "history/command_line.h"
#include "print/case_book.h"
#include "print/worksheet.h"

#include <QDate>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Writes a PDF with `write` in a GUI application without a display; the exit status.
int writePdf(const std::string &program, const std::string &file, char *argv0,
             const std::function<bool(const QString &path, QString *reason)> &write)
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
    if (!write(QString::fromLocal8Bit(file.c_str()), &reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), file.c_str(), qPrintable(reason));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

int printCaseBook(const std::string &program, const std::string &file, char *argv0)
{
    return writePdf(program, file, argv0, [](const QString &path, QString *reason) {
        return writeCaseBook(path, QDate::currentDate(), reason);
    });
}

int printWorksheet(const std::string &program, const CommandLine &line, char *argv0)
{
    const WorksheetRequest request{line.seed ? *line.seed : print::randomWorksheetSeed(), line.strips, line.cases};
    return writePdf(program, line.file, argv0, [&request](const QString &path, QString *reason) {
        return writeWorksheet(path, request, reason);
    });
}
