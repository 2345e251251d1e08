#include "app/print_option.h"

#include "base/fonts.h"
#include "print/case_book.h"

#include <QDate>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kOption = "--print-casebook";
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

} // namespace

std::optional<int> runPrintOption(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), kOption) == args.end())
        return std::nullopt;
    const std::string program = argc > 0 ? std::string(argv[0]) : std::string("quorvel");
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const char *problem = nullptr;
    if (args.size() < 2 || args[0] != kOption)
        problem = args.size() < 2 ? "--print-casebook needs a file name" : "--print-casebook stands alone";
    else if (args.size() > 2)
        problem = "--print-casebook takes one file name";
    else if (args[1].empty() || args[1].starts_with('-'))
        problem = "--print-casebook needs a file name";
    if (problem) {
        std::fprintf(stderr, "%s: %s\nusage: %s [options]\n%s", name.c_str(), problem, name.c_str(), kPrintCasebookUsage);
        return kExitUsage;
    }

    // Fonts and the PDF writer need a GUI application, not a display. What Qt notes on the way
    // (such as a missing runtime folder) is nothing the user could act on; its errors still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char *qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    installFontSubstitutions();
    const QString path = QString::fromLocal8Bit(argv[2]);
    QString reason;
    if (!writeCaseBook(path, QDate::currentDate(), &reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), argv[2], qPrintable(reason));
        return kExitFailure;
    }
    return kExitSuccess;
}
