#include "app/program.h"

#include "app/print_option.h"

#include "base/fonts.h"
#include "base/qt_texts.h"
#include "base/screen.h"
#include "history/command_line.h"
#include "store/history_store.h"
#include "sound/play_cue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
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
    m_screens.setHistory(nullptr);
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
        QTimer::singleShot(0, static_cast<QObject *>(this), [this] {
            prepareCues();
            openHistory();
        });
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

void Program::openHistory()
{
    if (m_history)
        return;
    m_history = std::make_unique<HistoryStore>(HistoryStore::defaultPath());
    m_screens.setHistory(m_history.get());
    const std::vector<StoreProblem> problems = m_history->takeProblems();
    m_history->setProblemHandler([this](const StoreProblem &problem) { tell(problem); });
    for (const StoreProblem &problem : problems)
        tell(problem);
}

void Program::tell(const StoreProblem &problem)
{
    // Over the screen shown, as the quiz's message is; the screen's timers go on behind it.
    QWidget *over = nullptr;
    for (ScreenId id : allScreens())
        if (Screen *s = m_screens.existing(id); s && s->isVisible())
            over = s;
    useChineseQtTexts();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvel"), problemMessage(problem), QMessageBox::Ok, over);
    box.exec();
}

std::optional<int> runWindowlessOptions(int argc, char *argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string program = argc > 0 ? std::string(argv[0]) : std::string("quorvel");
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Start:
        return std::nullopt;
    case CommandLine::Action::Help:
        std::fputs(usageText(name).c_str(), stdout);
        return kExitSuccess;
    case CommandLine::Action::BadUsage:
        std::fprintf(stderr, "%s: %s\n%s", name.c_str(), line.problem.c_str(), usageText(name).c_str());
        return kExitUsage;
    case CommandLine::Action::PrintCasebook:
        return printCaseBook(name, line.file, argv[0]);
    case CommandLine::Action::PrintWorksheet:
        return printWorksheet(name, line, argv[0]);
    case CommandLine::Action::ExportHistory:
        break;
    }
    // Qt SQL loads its SQLite driver as a plugin: a core application, which needs no display.
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    const QString source = HistoryStore::defaultPath();
    HistoryStore store(source, HistoryStore::Mode::Export);
    if (!store.usable()) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), qPrintable(source), qPrintable(store.failure()));
        return kExitFailure;
    }
    std::string error;
    if (!store.exportCsv(line.file, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), line.file.c_str(), error.c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}

void paintPendingChanges() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
