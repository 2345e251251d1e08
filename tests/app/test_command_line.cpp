// The program's command line as a user meets it: --help, bad usage, --export-history with no
// display, its failures naming the file; and a start over a history file that is no database.
#include "store/history_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// The exit code when the process exited normally, otherwise -1. Both streams are decoded as UTF-8.
struct Ended {
    int status = -1;
    QString out, err;
};

// The program with no display at all, its history in `dataHome`.
Ended runProgram(const QStringList &args, const QString &dataHome)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform named, any path that needs a GUI cannot start.
    // Only command-line handling can succeed.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // Points the program's data folder at the test's temporary folder, so its history lands under
    // history().
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BINARY), args);
    program.waitForFinished(30000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

// Each test gets a fresh, empty data folder, with the history path the program is expected to use
// inside it.
class CommandLineRun : public testing::Test {
protected:
    QTemporaryDir home;
    QString history() const { return home.filePath(QStringLiteral("Quorvel/history.sqlite")); }
};

// --help exits 0, writes usage to standard output and writes nothing to standard error. An unknown
// option, --export-history with no file and a stray argument each exit 2. They write a "quorvel: "
// message with usage to standard error and leave standard output empty.
TEST_F(CommandLineRun, HelpAndBadUsageNeedNoDisplay)
{
    const Ended help = runProgram({QStringLiteral("--help")}, home.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: quorvel [OPTION]"))) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
    for (const QStringList &args : {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("--export-history")},
                                    QStringList{QStringLiteral("stray.csv")}}) {
        const Ended bad = runProgram(args, home.path());
        EXPECT_EQ(bad.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(bad.err.startsWith(QStringLiteral("quorvel: "))) << bad.err.toStdString();
        EXPECT_TRUE(bad.err.contains(QStringLiteral("Usage:")));
        EXPECT_TRUE(bad.out.isEmpty());
    }
    // Neither help nor bad usage may create the database.
    EXPECT_FALSE(QFile::exists(history())) << "no option creates a history";
}

TEST_F(CommandLineRun, ExportWritesEveryAnswerWithoutADisplayAndFailuresNameTheFile)
{
    // A non-ASCII file name checks that the path reaches the program intact.
    const QString csv = home.filePath(QStringLiteral("答案.csv"));
    // No history yet: the header alone, and no file made.
    Ended none = runProgram({QStringLiteral("--export-history"), csv}, home.path());
    EXPECT_EQ(none.status, 0) << none.err.toStdString();
    QFile empty(csv);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // Exactly one CRLF: the header line with no rows.
    EXPECT_EQ(empty.readAll().count("\r\n"), 1);
    EXPECT_FALSE(QFile::exists(history()));

    {
        // The scope closes the store before the program opens the same file.
        HistoryStore store(history());
        for (int i = 1; i <= 4; ++i)
            store.quizAnswered({i, i, 1, 2, 900});
    }
    // The "=" form of the option, next to the two-argument form used above.
    const Ended written = runProgram({QStringLiteral("--export-history=") + csv}, home.path());
    EXPECT_EQ(written.status, 0) << written.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // The file starts with a UTF-8 byte order mark, and the header line ends in CRLF.
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBFid,when,kind,run,question,case,rhythm,chosen,right,correct,answer_ms\r\n"));
    // The header line plus one line for each of the four answers gives 5.
    EXPECT_EQ(data.count("\r\n"), 5);

    // Parent folders that do not exist make the output file impossible to open. The single error
    // line names the path before the reason.
    const QString nowhere = home.filePath(QStringLiteral("no/such/folder/out.csv"));
    const Ended unwritable = runProgram({QStringLiteral("--export-history"), nowhere}, home.path());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.startsWith(QStringLiteral("quorvel: ") + nowhere + QStringLiteral(": "))) << unwritable.err.toStdString();
    EXPECT_EQ(unwritable.err.count(QLatin1Char('\n')), 1);

    // A history that is no database: the export fails naming it and leaves it as it is.
    QFile::remove(history() + QStringLiteral("-wal"));
    QFile::remove(history() + QStringLiteral("-shm"));
    QFile bad(history());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(QByteArray("not a database\n").repeated(100));
    bad.close();
    const Ended unreadable = runProgram({QStringLiteral("--export-history"), csv}, home.path());
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_TRUE(unreadable.err.startsWith(QStringLiteral("quorvel: ") + history() + QStringLiteral(": "))) << unreadable.err.toStdString();
    // Export leaves an unreadable history in place: no damaged copy is made.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("Quorvel"))).entryList({QStringLiteral("*damaged*")}).size(), 0);
}

// A start over a history that is no database: the program runs, sets the file aside once the
// title has been painted and begins a new one.
TEST_F(CommandLineRun, AStartOverABadHistorySetsItAsideAndRunsOn)
{
    QDir().mkpath(home.filePath(QStringLiteral("Quorvel")));
    QFile bad(history());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("not a database\n").repeated(100));
    bad.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Starts the program for real, on the offscreen platform with dummy audio, so a GUI start can
    // run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BINARY), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    QStringList aside;
    // Polls every 50 ms, up to 200 times (about 10 s), until the set-aside copy appears.
    for (int i = 0; i < 200 && aside.isEmpty(); ++i) {
        QThread::msleep(50);
        aside = QDir(home.filePath(QStringLiteral("Quorvel"))).entryList({QStringLiteral("history-damaged-*.sqlite")});
    }
    EXPECT_EQ(aside.size(), 1);
    // The program is still running after setting the file aside.
    EXPECT_EQ(program.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(5000));
    // A new history has been started in the old file's place.
    EXPECT_TRUE(QFile::exists(history()));
}

} // namespace
