// The learner history on real SQLite files in a temporary folder: the schema and its migrations,
// what a session keeps, the export read back, and every bad situation made for real: a file that
// is no database or a cut one, a newer version's, a folder that cannot be written, a full disk, a
// program killed part way, and two programs writing at once.
#include "catalogue/case_catalogue.h"
#include "quizbank/question_bank.h"
#include "store/history_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ChildRun {
    int status = -1;
    QString out;
};

class HistoryStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Quorvel/history.sqlite")); }

    // Runs SQL on a file with a connection of the test's own, as another program would.
    static QVariant sql(const QString &path, const QString &statement)
    {
        QVariant result;
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-side"));
            d.setDatabaseName(path);
            EXPECT_TRUE(d.open());
            QSqlQuery q(d);
            EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
            if (q.next())
                result = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-side"));
        return result;
    }

    static void answerQuiz(HistoryLog &log, int answers, int rightOnes)
    {
        for (int i = 1; i <= answers; ++i) {
            const int q = i * 2 - 1;
            const int right = quizQuestion(q).right;
            log.quizAnswered({i, q, i <= rightOnes ? right : right % 4 + 1, right, 100 * i});
        }
        if (answers == 25)
            log.quizEnded(rightOnes, answers);
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static ChildRun run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }
};

TEST_F(HistoryStoreTest, ANewFileIsTheUsersAloneInWalModeWithTheCurrentSchema)
{
    {
        HistoryStore store(file());
        EXPECT_TRUE(store.savesToFile());
        EXPECT_TRUE(store.takeProblems().empty());
        EXPECT_EQ(store.schemaVersion(), HistoryStore::kSchemaVersion);
        answerQuiz(store, 3, 2);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("Quorvel"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(sql(file(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(sql(file(), QStringLiteral("PRAGMA user_version")).toInt(), 2);
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name)")).toString(),
              QStringLiteral("case_visit,practice_answer,practice_card,quiz_answer,quiz_run"));
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT count(*) FROM quiz_answer")).toInt(), 3);
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT count(DISTINCT run) FROM quiz_answer")).toInt(), 1);

    // Foreign keys hold: an answer of no run is refused.
    HistoryStore store(file());
    const std::string run = store.allAnswers()[0].runId;
    EXPECT_FALSE(store.addAnswer({randomUuid(), "no-such-run", 1, 1, 1, 1, 1, true, 5, momentNow()}));
    EXPECT_FALSE(store.addAnswer({randomUuid(), run, 1, 1, 28, 1, 1, true, 5, momentNow()})); // no case 28
    EXPECT_EQ(sql(file(), QStringLiteral("PRAGMA foreign_key_check")).isNull(), true);
    EXPECT_TRUE(store.savesToFile()); // a refused record is no reason to stop writing the file
    EXPECT_TRUE(store.takeProblems().empty());
    EXPECT_EQ(store.allAnswers().size(), 3u);
}

// Version 0 is the file before the history had any table: empty, or a database with nothing in it.
TEST_F(HistoryStoreTest, EveryEarlierVersionIsMigratedAndKeepsWhatItHeld)
{
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "an empty file" : "a database of version 0");
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile::remove(file());
        if (empty) {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            sql(file(), QStringLiteral("PRAGMA user_version = 0"));
            sql(file(), QStringLiteral("VACUUM"));
        }
        HistoryStore store(file());
        EXPECT_TRUE(store.takeProblems().empty());
        EXPECT_TRUE(store.savesToFile());
        EXPECT_EQ(store.schemaVersion(), HistoryStore::kSchemaVersion);
        answerQuiz(store, 25, 20);
        EXPECT_EQ(store.allAnswers().size(), 25u);
    }
}

TEST_F(HistoryStoreTest, AQuizKeepsItsAnswersItsRunAndItsEndAndVisitsTheirItems)
{
    HistoryStore store(file());
    answerQuiz(store, 25, 19);
    answerQuiz(store, 4, 1); // a second quiz, left unfinished
    store.caseVisited(5, {"HEAD", "P", "QRS"}, 42000);
    const std::vector<RunRecord> runs = store.finishedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].total, 76);
    EXPECT_EQ(runs[0].grade, "BAD");
    ASSERT_TRUE(runs[0].ended.has_value());
    const std::vector<AnswerRecord> all = store.allAnswers();
    ASSERT_EQ(all.size(), 29u);
    EXPECT_EQ(all[0].runId, runs[0].id);
    EXPECT_NE(all[25].runId, runs[0].id);
    EXPECT_EQ(all[24].answerMs, 2500);
    // The wrong answers of the latest run: its 2nd to 4th.
    const std::vector<AnswerRecord> wrong = store.lastRunWrongAnswers();
    ASSERT_EQ(wrong.size(), 3u);
    EXPECT_EQ(wrong[0].ordinal, 2);
    EXPECT_EQ(wrong[0].question, 3);
    EXPECT_FALSE(wrong[0].correct);
    const std::vector<VisitRecord> visits = store.visits();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].items, (std::vector<std::string>{"HEAD", "P", "QRS"}));
    EXPECT_EQ(visits[0].msOnScreen, 42000);
    // Each answer's case teaches the rhythm its right option names.
    for (const AnswerRecord &a : all)
        EXPECT_EQ(a.caseNumber, caseTeaching(*captionRhythm(quizQuestion(a.question).rightCaption())).number);
}

TEST_F(HistoryStoreTest, TheExportReadsBackOneRowPerAnswerInUtf8WithTheChineseIntact)
{
    HistoryStore store(file());
    answerQuiz(store, 25, 20);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    std::string error;
    ASSERT_TRUE(store.exportCsv(csv.toStdString(), error)) << error;
    const QByteArray data = bytes(csv);
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], QStringLiteral("id,when,kind,run,question,case,rhythm,chosen,right,correct,answer_ms"));
    const QRegularExpression row(QStringLiteral(
        R"(^[0-9a-f-]{36},\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d,quiz,[0-9a-f-]{36},\d+,\d+,[^,]+,[^,]+,[^,]+,[01],\d+$)"));
    int correct = 0;
    for (int i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
        correct += lines[i].section(QLatin1Char(','), 9, 9).toInt();
    }
    EXPECT_EQ(correct, 20);
    EXPECT_TRUE(lines[1].contains(QString::fromStdString(rhythmName(store.allAnswers()[0].caseNumber))));

    // A file that cannot be written: the reason, and nothing half written.
    EXPECT_FALSE(store.exportCsv(dir.filePath(QStringLiteral("no/such/folder/out.csv")).toStdString(), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(HistoryStoreTest, AFileThatIsNoDatabaseOrACutOneIsSetAsideAndANewOneStarted)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "not a database");
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QByteArray original;
        if (cut) {
            {
                HistoryStore store(file());
                answerQuiz(store, 25, 25);
                answerQuiz(store, 25, 25);
            }
            original = bytes(file());
            ASSERT_GT(original.size(), 8192);
            QFile f(file());
            ASSERT_TRUE(f.resize(original.size() / 2));
            original = bytes(file());
        } else {
            original = QByteArray("this is a letter, not a database\n").repeated(200);
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        HistoryStore store(file());
        const std::vector<StoreProblem> problems = store.takeProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, StoreProblem::Kind::BadFileSetAside);
        EXPECT_TRUE(problemMessage(problems[0]).contains(problems[0].file));
        EXPECT_TRUE(store.savesToFile());
        const QStringList aside = QDir(QFileInfo(file()).absolutePath())
                                      .entryList({QStringLiteral("history-damaged-*.sqlite")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^history-damaged-\d{8}-\d{6}\.sqlite$)")).match(aside[0]).hasMatch());
        EXPECT_EQ(bytes(QFileInfo(file()).absolutePath() + QLatin1Char('/') + aside[0]), original);
        answerQuiz(store, 2, 1);
        EXPECT_EQ(store.allAnswers().size(), 2u);
        EXPECT_TRUE(store.takeProblems().empty());
    }
}

TEST_F(HistoryStoreTest, ANewerVersionsFileIsLeftUntouchedAndTheSessionKeptInMemory)
{
    {
        HistoryStore store(file());
        answerQuiz(store, 5, 5);
    }
    sql(file(), QStringLiteral("PRAGMA user_version = 7"));
    const QByteArray before = bytes(file());
    {
        HistoryStore store(file());
        const std::vector<StoreProblem> problems = store.takeProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, StoreProblem::Kind::NewerVersion);
        EXPECT_FALSE(store.savesToFile());
        answerQuiz(store, 25, 25);
        EXPECT_EQ(store.allAnswers().size(), 25u);
        EXPECT_EQ(store.finishedRuns().size(), 1u);
    }
    EXPECT_EQ(bytes(file()), before);
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
    HistoryStore exporter(file(), HistoryStore::Mode::Export);
    EXPECT_FALSE(exporter.usable());
    EXPECT_TRUE(exporter.failure().contains(QStringLiteral("newer version")));
}

// The program killed with SIGKILL after N answers has kept every one of them.
TEST_F(HistoryStoreTest, AProgramKilledAfterNAnswersLeavesN)
{
    constexpr int kBefore = 17;
    QProcess writer;
    writer.start(QStringLiteral(HISTORY_WRITER), {QStringLiteral("write"), file(), QStringLiteral("1000"), QStringLiteral("20")});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray out;
    while (!out.contains(QByteArray("answered ") + QByteArray::number(kBefore) + '\n')) {
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << out.toStdString();
        out += writer.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    writer.waitForFinished();
    out += writer.readAllStandardOutput();
    const int answered = static_cast<int>(out.count("answered "));
    ASSERT_GE(answered, kBefore);
    const ChildRun count = run(QStringLiteral(HISTORY_WRITER), {QStringLiteral("count"), file()});
    EXPECT_EQ(count.out.section(QLatin1Char(' '), 1, 1).toInt(), answered) << count.out.toStdString();
}

TEST_F(HistoryStoreTest, TwoProgramsWritingAtOnceBothKeepEverything)
{
    { HistoryStore create(file()); }
    QProcess a, b;
    const QStringList args{QStringLiteral("write"), file(), QStringLiteral("150")};
    a.start(QStringLiteral(HISTORY_WRITER), args);
    b.start(QStringLiteral(HISTORY_WRITER), args);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    for (QProcess *p : {&a, &b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_FALSE(out.contains(QStringLiteral("problem"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("file 1")));
    }
    const ChildRun count = run(QStringLiteral(HISTORY_WRITER), {QStringLiteral("count"), file()});
    EXPECT_EQ(count.out.trimmed(), QStringLiteral("answers 300 runs 12"));
}

// A folder that cannot be written and a full disk, made for real in a mount namespace of the
// writer's own: a read-only bind mount, a small tmpfs filled up. Root needs them, as permissions
// do not bind it; an ordinary user cannot make them and the case is skipped.
ChildRun inNamespace(const QString &script)
{
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-ec"), script});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
}

bool canMount()
{
    return ::geteuid() == 0 && inNamespace(QStringLiteral("mount -t tmpfs -o size=64k tmpfs /mnt")).status == 0;
}

TEST_F(HistoryStoreTest, AReadOnlyFolderKeepsTheSessionInMemoryAndTheFileAsItWas)
{
    if (!canMount())
        GTEST_SKIP() << "needs root and mount namespaces to make a read-only folder";
    {
        HistoryStore store(file());
        answerQuiz(store, 25, 21);
    }
    const QByteArray before = bytes(file());
    const QString folder = QFileInfo(file()).absolutePath();
    const ChildRun r = inNamespace(QStringLiteral("mount --bind -o ro '%1' '%1'; exec '%2' write '%3' 10")
                                  .arg(folder, QStringLiteral(HISTORY_WRITER), file()));
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("problem cannot-save")), 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("kept 35\nfile 0"))) << r.out.toStdString();
    EXPECT_EQ(bytes(file()), before);
}

TEST_F(HistoryStoreTest, AFullDiskKeepsWhatWasSavedAndTheRestOfTheSessionInMemory)
{
    if (!canMount())
        GTEST_SKIP() << "needs root and mount namespaces to make a small disk";
    const QString folder = dir.filePath(QStringLiteral("small"));
    QDir().mkpath(folder);
    const QString db = folder + QStringLiteral("/Quorvel/history.sqlite");
    // Ten answers kept, the disk filled to the last byte, forty more: the first ten stay in the file.
    const ChildRun r = inNamespace(QStringLiteral("mount -t tmpfs -o size=512k tmpfs '%1'\n"
                                             "'%2' write '%3' 10 >/dev/null\n"
                                             "dd if=/dev/zero of='%1/filler' bs=4k 2>/dev/null || true\n"
                                             "'%2' write '%3' 40\n"
                                             "rm '%1/filler'\n"
                                             "'%2' count '%3'\n")
                                  .arg(folder, QStringLiteral(HISTORY_WRITER), db));
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("problem cannot-save")), 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("kept 50\nfile 0"))) << r.out.toStdString();
    const QRegularExpressionMatch saved = QRegularExpression(QStringLiteral(R"(answers (\d+))")).match(r.out);
    ASSERT_TRUE(saved.hasMatch()) << r.out.toStdString();
    EXPECT_GE(saved.captured(1).toInt(), 10);
    EXPECT_LT(saved.captured(1).toInt(), 50);
}

} // namespace
