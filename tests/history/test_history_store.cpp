// The learner history on real SQLite files in a temporary folder: the schema and its migrations,
// what a session keeps, the export read back, and every bad situation made for real: a file that
// is no database or a cut one, a newer version's, a folder that cannot be written, a full disk, a
// program killed part way, and two programs writing at once.
#include "catalogue/case_catalogue.h"
#include "history/practice_schedule.h"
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

// A child program's exit code and its standard output. The status is -1 until set.
struct ChildRun {
    int status = -1;
    QString out;
};

// Each test gets a new temporary folder. The history file sits in a Quorvel subfolder that does
// not exist yet, so the store must create it.
class HistoryStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Quorvel/history.sqlite")); }

    // Runs SQL on a file with a connection of the test's own, as another program would.
    static QVariant sql(const QString &path, const QString &statement)
    {
        // The inner block ends the connection and query before removeDatabase, which Qt needs so
        // the named connection is no longer in use. The result is the first column of the first
        // row, or a null QVariant when there is no row.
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

    // Answer i goes to question 2i-1, so 25 answers ask questions 1, 3 and so on up to 49. The
    // first rightOnes answers are right and the rest choose another option. Answer i takes 100*i
    // ms, so answer 25 takes 2500. Only a 25-answer quiz is ended, with rightOnes as its score.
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
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static ChildRun run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        // The wait is up to two minutes. A child that times out is still reported with whatever
        // code and output Qt holds.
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
        // Three answers with two right and no end, so the run stays unfinished.
        answerQuiz(store, 3, 2);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    // The file must be readable and writable by its owner only, and the folder mode 0700 (checked
    // next) keeps it to that user as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("Quorvel"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(sql(file(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // Version 2 is what kSchemaVersion has to equal after the checks above.
    EXPECT_EQ(sql(file(), QStringLiteral("PRAGMA user_version")).toInt(), 2);
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name)")).toString(),
              QStringLiteral("case_visit,practice_answer,practice_card,quiz_answer,quiz_run"));
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT count(*) FROM quiz_answer")).toInt(), 3);
    // All three answers belong to one run.
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT count(DISTINCT run) FROM quiz_answer")).toInt(), 1);

    // Foreign keys hold: an answer of no run is refused.
    HistoryStore store(file());
    const std::string run = store.allAnswers()[0].runId;
    // An answer naming a run that is not in the file is refused by the foreign key.
    EXPECT_FALSE(store.addAnswer({randomUuid(), "no-such-run", 1, 1, 1, 1, 1, true, 5, momentNow()}));
    EXPECT_FALSE(store.addAnswer({randomUuid(), run, 1, 1, 28, 1, 1, true, 5, momentNow()})); // no case 28
    // foreign_key_check returns no row when nothing breaks a key, so the helper gives a null
    // value.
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
        // Each pass makes sure the folder exists and removes the previous pass's file.
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile::remove(file());
        if (empty) {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            // The helper's connection creates a database with no tables at version 0, and VACUUM
            // writes it out as a real database file.
            sql(file(), QStringLiteral("PRAGMA user_version = 0"));
            sql(file(), QStringLiteral("VACUUM"));
        }
        HistoryStore store(file());
        EXPECT_TRUE(store.takeProblems().empty());
        EXPECT_TRUE(store.savesToFile());
        EXPECT_EQ(store.schemaVersion(), HistoryStore::kSchemaVersion);
        // After migration a full quiz must save as on a new file.
        answerQuiz(store, 25, 20);
        EXPECT_EQ(store.allAnswers().size(), 25u);
    }
}

TEST_F(HistoryStoreTest, AQuizKeepsItsAnswersItsRunAndItsEndAndVisitsTheirItems)
{
    HistoryStore store(file());
    // 19 right of 25 makes the run's total 76 and its grade BAD.
    answerQuiz(store, 25, 19);
    // Four answers with one right, never ended, so only the first run counts as finished.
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
    // Index 25 is the second quiz's first answer, in a run of its own.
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
    // 25 answers, 20 of them right.
    answerQuiz(store, 25, 20);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    std::string error;
    ASSERT_TRUE(store.exportCsv(csv.toStdString(), error)) << error;
    const QByteArray data = bytes(csv);
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // The three byte order mark bytes are dropped before the text is split at CRLF.
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line and 25 answer rows.
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], QStringLiteral("id,when,kind,run,question,case,rhythm,chosen,right,correct,answer_ms"));
    const QRegularExpression row(QStringLiteral(
        R"(^[0-9a-f-]{36},\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d,quiz,[0-9a-f-]{36},\d+,\d+,[^,]+,[^,]+,[^,]+,[01],\d+$)"));
    int correct = 0;
    for (int i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
        // Counted from zero, field 9 is the correct column, so summing it counts the right
        // answers.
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
        // Each pass starts from an empty folder, so only one set-aside file can be found.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QByteArray original;
        if (cut) {
            {
                HistoryStore store(file());
                answerQuiz(store, 25, 25);
                // Two full quizzes grow the file past 8192 bytes, so cutting it in half leaves a
                // partial database rather than an empty one.
                answerQuiz(store, 25, 25);
            }
            original = bytes(file());
            ASSERT_GT(original.size(), 8192);
            QFile f(file());
            ASSERT_TRUE(f.resize(original.size() / 2));
            // The cut bytes are re-read because they are what must be set aside unchanged.
            original = bytes(file());
        } else {
            original = QByteArray("this is a letter, not a database\n").repeated(200);
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        HistoryStore store(file());
        const std::vector<StoreProblem> problems = store.takeProblems();
        // One problem for the bad file and nothing else.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, StoreProblem::Kind::BadFileSetAside);
        // The message shown to the user names the set-aside file.
        EXPECT_TRUE(problemMessage(problems[0]).contains(problems[0].file));
        EXPECT_TRUE(store.savesToFile());
        const QStringList aside = QDir(QFileInfo(file()).absolutePath())
                                      .entryList({QStringLiteral("history-damaged-*.sqlite")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^history-damaged-\d{8}-\d{6}\.sqlite$)")).match(aside[0]).hasMatch());
        // The set-aside file holds exactly the bytes found.
        EXPECT_EQ(bytes(QFileInfo(file()).absolutePath() + QLatin1Char('/') + aside[0]), original);
        answerQuiz(store, 2, 1);
        EXPECT_EQ(store.allAnswers().size(), 2u);
        // Problems are handed over once. After the new file has been written nothing more is
        // queued.
        EXPECT_TRUE(store.takeProblems().empty());
    }
}

TEST_F(HistoryStoreTest, ANewerVersionsFileIsLeftUntouchedAndTheSessionKeptInMemory)
{
    {
        HistoryStore store(file());
        answerQuiz(store, 5, 5);
    }
    // A version above the program's own, as a later program would leave it.
    sql(file(), QStringLiteral("PRAGMA user_version = 7"));
    const QByteArray before = bytes(file());
    {
        HistoryStore store(file());
        const std::vector<StoreProblem> problems = store.takeProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, StoreProblem::Kind::NewerVersion);
        // Nothing is written to a newer program's file, and the whole session stays in memory.
        EXPECT_FALSE(store.savesToFile());
        answerQuiz(store, 25, 25);
        EXPECT_EQ(store.allAnswers().size(), 25u);
        EXPECT_EQ(store.finishedRuns().size(), 1u);
        const PracticeCard card{ecg::Rhythm::AtrialFlutter, 1, 1, 1, momentNow(), momentNow()};
        store.practiceAnswered({randomUuid(), "s", card.rhythm, card.rhythm, 3, false, true, 700, momentNow()}, card);
        EXPECT_EQ(store.practiceAnswers().size(), 1u);
        EXPECT_EQ(store.practiceCards(), std::vector<PracticeCard>{card});
    }
    // The file keeps its bytes, and no WAL side file was created beside it.
    EXPECT_EQ(bytes(file()), before);
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
    // Export mode opens the file only to read it, and a newer version makes it unusable with a
    // reason that says so.
    HistoryStore exporter(file(), HistoryStore::Mode::Export);
    EXPECT_FALSE(exporter.usable());
    EXPECT_TRUE(exporter.failure().contains(QStringLiteral("newer version")));
}

// The program killed with SIGKILL after N answers has kept every one of them: quiz answers, and
// practice answers each with its card (the cards count exactly the answers kept).
TEST_F(HistoryStoreTest, AProgramKilledAfterNAnswersLeavesN)
{
    // Seventeen answers come before the kill. At 20 ms each, the kill lands long before the 1000th
    // answer.
    constexpr int kBefore = 17;
    for (const char *mode : {"write", "practise"}) {
        SCOPED_TRACE(mode);
        QFile::remove(file());
        QProcess writer;
        // HISTORY_WRITER is the path to the writer program. It is given the mode, the file, 1000
        // answers and a 20 ms pause.
        writer.start(QStringLiteral(HISTORY_WRITER), {QString::fromLatin1(mode), file(), QStringLiteral("1000"), QStringLiteral("20")});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray out;
        // Output is read until the line for answer 17 appears. Each answer is stored before its
        // line is printed and flushed.
        while (!out.contains(QByteArray("answered ") + QByteArray::number(kBefore) + '\n')) {
            ASSERT_TRUE(writer.waitForReadyRead(30000)) << out.toStdString();
            out += writer.readAllStandardOutput();
        }
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();
        out += writer.readAllStandardOutput();
        // Every answered line counted was printed after its answer was stored, so the file must
        // hold at least that many.
        const int answered = static_cast<int>(out.count("answered "));
        ASSERT_GE(answered, kBefore);
        const ChildRun count = run(QStringLiteral(HISTORY_WRITER), {QStringLiteral("count"), file()});
        // In write mode a run ends at each 25th answer, so 37 answers give 1 run and 17 give none.
        // In practise mode the cards must count exactly the practice answers.
        const QString expected = std::string_view(mode) == "write"
                                     ? QStringLiteral("answers %1 runs %2 practice 0 cards 0").arg(answered).arg(answered / 25)
                                     : QStringLiteral("answers 0 runs 0 practice %1 cards %1").arg(answered);
        EXPECT_EQ(count.out.trimmed(), expected);
    }
}

TEST_F(HistoryStoreTest, TwoProgramsWritingAtOnceBothKeepEverything)
{
    { HistoryStore create(file()); }
    QProcess a, b;
    // 150 answers each make six finished quizzes per writer: 300 answers and 12 runs together.
    const QStringList args{QStringLiteral("write"), file(), QStringLiteral("150")};
    a.start(QStringLiteral(HISTORY_WRITER), args);
    b.start(QStringLiteral(HISTORY_WRITER), args);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    for (QProcess *p : {&a, &b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        // Neither writer met a locked file or any other problem, and both still saved to the file.
        EXPECT_FALSE(out.contains(QStringLiteral("problem"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("file 1")));
    }
    ChildRun count = run(QStringLiteral(HISTORY_WRITER), {QStringLiteral("count"), file()});
    EXPECT_EQ(count.out.trimmed(), QStringLiteral("answers 300 runs 12 practice 0 cards 0"));

    // Two practising at once: every answer of both kept (each card as the last writer left it).
    const QStringList practise{QStringLiteral("practise"), file(), QStringLiteral("100")};
    // Each practises 100 strips from the cards it read at its own start. Only the totals are
    // fixed, so the card count is left open.
    a.start(QStringLiteral(HISTORY_WRITER), practise);
    b.start(QStringLiteral(HISTORY_WRITER), practise);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    for (QProcess *p : {&a, &b})
        EXPECT_TRUE(QString::fromUtf8(p->readAllStandardOutput()).contains(QStringLiteral("file 1")));
    count = run(QStringLiteral(HISTORY_WRITER), {QStringLiteral("count"), file()});
    EXPECT_TRUE(count.out.startsWith(QStringLiteral("answers 300 runs 12 practice 200 cards "))) << count.out.toStdString();
}

// A file as version 1 left it: quiz runs, answers and visits, and no practice tables.
TEST_F(HistoryStoreTest, AVersionOneFileIsMigratedKeepingEveryRecordAndTakesPractice)
{
    {
        HistoryStore store(file());
        answerQuiz(store, 25, 18);
        answerQuiz(store, 7, 3);
        store.caseVisited(12, {"HEAD", "RR"}, 9000);
    }
    // Dropping both practice tables and their index, then setting version 1, leaves the file as
    // version 1 had it.
    sql(file(), QStringLiteral("DROP TABLE practice_card"));
    sql(file(), QStringLiteral("DROP INDEX practice_answer_by_session"));
    sql(file(), QStringLiteral("DROP TABLE practice_answer"));
    sql(file(), QStringLiteral("PRAGMA user_version = 1"));
    // Every column of every run and answer pair, and of every visit, is joined into one text with
    // rows separated by bars.
    const QString everything = QStringLiteral(
        "SELECT group_concat(row, '|') FROM (SELECT quote(r.uuid) || r.started_ms || r.started_tz || quote(r.ended_ms) || "
        "quote(r.total) || quote(r.grade) || a.uuid || a.ordinal || a.question || a.case_number || a.chosen || "
        "a.right_option || a.correct || a.answer_ms || a.at_ms || a.at_tz AS row FROM quiz_answer a JOIN quiz_run r "
        "ON r.id = a.run UNION ALL SELECT uuid || case_number || items || ms_on_screen || at_ms || at_tz FROM case_visit)");
    const QString before = sql(file(), everything).toString();
    // 32 bars mean 33 rows: 25 and 7 answers and one visit.
    ASSERT_EQ(before.count(QLatin1Char('|')), 32);

    HistoryStore store(file());
    EXPECT_TRUE(store.takeProblems().empty());
    EXPECT_TRUE(store.savesToFile());
    EXPECT_EQ(store.schemaVersion(), 2);
    EXPECT_TRUE(store.practiceCards().empty());
    // The card's last-right moment is empty, as it was never answered right.
    const PracticeCard card{ecg::Rhythm::ThirdDegreeAvBlock, 0, 1, 0, std::nullopt, Moment{1772413200000LL, 480}};
    store.practiceAnswered({randomUuid(), randomUuid(), card.rhythm, ecg::Rhythm::SecondDegreeAvBlockTypeII, 42, true,
                            false, 5100, Moment{1772413200000LL, 480}},
                           card);
    EXPECT_EQ(store.practiceCards(), std::vector<PracticeCard>{card});
    // Migrating to version 2 changed no value of the old records.
    EXPECT_EQ(sql(file(), everything).toString(), before);
}

TEST_F(HistoryStoreTest, APracticeAnswerAndItsCardAreKeptTogetherOrNotAtAll)
{
    HistoryStore store(file());
    const Moment at{1772413200000LL, 480};
    // The later moment has a different offset, so each moment's own offset must be kept.
    const Moment later{1772413200000LL + 3600'000, -300};
    // A seed with its top bit set, hard mode, a card never right: each reads back as given.
    const PracticeAnswerRecord first{randomUuid(), randomUuid(), ecg::Rhythm::AtrialFlutter, ecg::Rhythm::AtrialFibrillation,
                                     0xF00DCAFE12345678ULL, true, false, 6400, at};
    const PracticeCard wrongCard{ecg::Rhythm::AtrialFlutter, 0, 1, 0, std::nullopt, at};
    store.practiceAnswered(first, wrongCard);
    PracticeAnswerRecord second = first;
    second.id = randomUuid();
    second.chosen = second.rhythm;
    second.correct = true;
    second.hard = false;
    second.when = later;
    const PracticeCard rightCard{ecg::Rhythm::AtrialFlutter, 1, 2, 1, later, later};
    store.practiceAnswered(second, rightCard);
    // Answers read back in the order they were stored, each equal field by field.
    EXPECT_EQ(store.practiceAnswers(), (std::vector<PracticeAnswerRecord>{first, second}));
    // A rhythm has one card, and the second answer's card replaced the first's.
    EXPECT_EQ(store.practiceCards(), std::vector<PracticeCard>{rightCard});
    // The rhythm kept by the number of the case that teaches it: atrial flutter is case 3.
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT group_concat(case_number || ':' || chosen) FROM practice_answer")).toString(),
              QStringLiteral("3:4,3:3"));
    EXPECT_EQ(sql(file(), QStringLiteral("SELECT case_number FROM practice_card")).toInt(), 3);

    // An answer refused (its identifier kept already) takes its card with it.
    const PracticeCard refused{ecg::Rhythm::AtrialFlutter, 4, 9, 9, later, later};
    // The second answer's id is stored already, so the answer is refused and the card stays as it
    // was.
    store.practiceAnswered(second, refused);
    EXPECT_EQ(store.practiceCards(), std::vector<PracticeCard>{rightCard});
    EXPECT_EQ(store.practiceAnswers().size(), 2u);
    // A card refused (box 6 is none) takes its answer with it.
    PracticeAnswerRecord third = second;
    third.id = randomUuid();
    store.practiceAnswered(third, {ecg::Rhythm::AtrialFlutter, 6, 3, 2, later, later});
    EXPECT_EQ(store.practiceAnswers().size(), 2u);
    // A refused answer or card does not stop the store from saving to the file.
    EXPECT_TRUE(store.savesToFile());
}

// The schedule as it stood when the program closed comes back from the file: the cards a new
// process reads give the next session the same strips as the cards the last one held.
TEST_F(HistoryStoreTest, TheCardsKeptRestoreTheScheduleAfterARestart)
{
    const QString path = HistoryStore::defaultPath(); // in the test's own XDG_DATA_HOME
    // The default path must fall inside the test's own data folder.
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    const Moment monday{1772413200000LL, 480};
    // A schedule with no cards at the start, seeded with 21.
    PracticeSchedule first({}, monday, 21);
    {
        HistoryStore store(path);
        const std::string session = randomUuid();
        for (int k = 0; k < 40; ++k) {
            const ecg::Rhythm r = first.next();
            // Every fourth answer from k = 1 is wrong, and answers are 15 s apart.
            const bool right = k % 4 != 1;
            const Moment when{monday.utcMs + k * 15'000LL, 480};
            store.practiceAnswered({randomUuid(), session, r, right ? r : ecg::Rhythm::SinusArrest, 7, false, right, 4000, when},
                                   first.answered(r, right, when));
        }
    }
    // Only the cards with an answer reach the file, so only those are compared.
    std::vector<PracticeCard> held;
    for (const PracticeCard &c : first.cards())
        if (c.answered > 0)
            held.push_back(c);
    HistoryStore reopened(path);
    const std::vector<PracticeCard> kept = reopened.practiceCards();
    std::vector<PracticeCard> sortedHeld = held;
    // The store returns cards in order of case number, so the held ones are sorted the same way.
    std::sort(sortedHeld.begin(), sortedHeld.end(),
              [](const PracticeCard &a, const PracticeCard &b) { return rhythmNumber(a.rhythm) < rhythmNumber(b.rhythm); });
    EXPECT_EQ(kept, sortedHeld);
    // Two days later: the same strips from the kept cards as from the held ones, due ones first.
    const Moment wednesday{monday.utcMs + 2 * 24 * 3600'000LL, 480};
    // Two schedules from equal cards, at the same moment and with the same seed, must give the
    // same strips.
    PracticeSchedule fromFile(kept, wednesday, 5), fromMemory(held, wednesday, 5);
    bool dueFirst = true;
    bool anyDue = false;
    for (int k = 0; k < 30; ++k) {
        const ecg::Rhythm r = fromFile.next();
        ASSERT_EQ(r, fromMemory.next()) << "strip " << k;
        // Past the first strip, k > 0 keeps dueFirst true, so only the first strip has to be due.
        dueFirst = dueFirst && (k > 0 || fromFile.dueAtStart(r));
        anyDue = anyDue || fromFile.dueAtStart(r);
        // Both get the same answers so they stay in step.
        fromFile.answered(r, true, wednesday);
        fromMemory.answered(r, true, wednesday);
    }
    EXPECT_TRUE(anyDue);
    EXPECT_TRUE(dueFirst);
    EXPECT_EQ(reopened.practiceAnswers().size(), 40u);
}

TEST_F(HistoryStoreTest, TheExportHasPracticeAnswersBesideTheQuizsInTheOrderAnswered)
{
    HistoryStore store(file());
    const Moment t0{1772413200000LL, 480};
    // The run, answer and practice records are written directly, with fixed ids and times.
    ASSERT_TRUE(store.addRun({"11111111-1111-4111-8111-111111111111", t0, std::nullopt, 0, {}}));
    const int q = 5;
    ASSERT_TRUE(store.addAnswer({"22222222-2222-4222-8222-222222222222", "11111111-1111-4111-8111-111111111111", 1, q,
                                 5, quizQuestion(q).right, quizQuestion(q).right, true, 3000, {t0.utcMs + 10'000, 480}}));
    // Two practice answers at 5 s and 20 s, the quiz answer between them at 10 s, and one card.
    ASSERT_TRUE(store.addPractice(
        {{"33333333-3333-4333-8333-333333333333", "44444444-4444-4444-8444-444444444444", ecg::Rhythm::AtrialFlutter,
          ecg::Rhythm::AtrialFibrillation, 99, true, false, 4200, {t0.utcMs + 5'000, 480}},
         {"55555555-5555-4555-8555-555555555555", "44444444-4444-4444-8444-444444444444", ecg::Rhythm::AtrialFlutter,
          ecg::Rhythm::AtrialFlutter, 100, false, true, 2100, {t0.utcMs + 20'000, 480}}},
        {{ecg::Rhythm::AtrialFlutter, 1, 2, 1, Moment{t0.utcMs + 20'000, 480}, Moment{t0.utcMs + 20'000, 480}}}));
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    std::string error;
    ASSERT_TRUE(store.exportCsv(csv.toStdString(), error)) << error;
    const QStringList lines = QString::fromUtf8(bytes(csv).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and three rows, ordered by when they were answered, not by kind.
    ASSERT_EQ(lines.size(), 4);
    // A practice row leaves the question column empty and gives case 3 with the rhythm names. The
    // 5 s answer is wrong, so its correct field is 0.
    EXPECT_EQ(lines[1], QStringLiteral("33333333-3333-4333-8333-333333333333,2026-03-02T09:00:05+08:00,practice,"
                                       "44444444-4444-4444-8444-444444444444,,3,心房扑动,心房颤动,心房扑动,0,4200"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",quiz,")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("55555555-5555-4555-8555-555555555555,2026-03-02T09:00:20+08:00,practice,")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(",1,2100")));
}

// A folder that cannot be written and a full disk, made for real in a mount namespace of the
// writer's own: a read-only bind mount, a small tmpfs filled up. Root needs them, as permissions
// do not bind it; an ordinary user cannot make them and the case is skipped.
ChildRun inNamespace(const QString &script)
{
    // unshare -m gives the shell mounts of its own, which vanish with it. sh -e stops at the first
    // failing command. Standard output and error are joined.
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-ec"), script});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
}

bool canMount()
{
    // Root is needed, and a trial tmpfs on /mnt inside a private namespace proves mounting works
    // here.
    return ::geteuid() == 0 && inNamespace(QStringLiteral("mount -t tmpfs -o size=64k tmpfs /mnt")).status == 0;
}

TEST_F(HistoryStoreTest, AReadOnlyFolderKeepsTheSessionInMemoryAndTheFileAsItWas)
{
    if (!canMount())
        GTEST_SKIP() << "needs root and mount namespaces to make a read-only folder";
    {
        HistoryStore store(file());
        // 25 answers that the read-only run will find in the file.
        answerQuiz(store, 25, 21);
    }
    const QByteArray before = bytes(file());
    const QString folder = QFileInfo(file()).absolutePath();
    // The folder is bind-mounted on itself read-only, then the writer replaces the shell to give
    // ten more answers.
    const ChildRun r = inNamespace(QStringLiteral("mount --bind -o ro '%1' '%1'; exec '%2' write '%3' 10")
                                  .arg(folder, QStringLiteral(HISTORY_WRITER), file()));
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    // Ten answers that could not be saved bring one cannot-save problem, not ten.
    EXPECT_EQ(r.out.count(QStringLiteral("problem cannot-save")), 1) << r.out.toStdString();
    // 35 is the 25 read from the file plus the 10 new ones kept in memory.
    EXPECT_TRUE(r.out.contains(QStringLiteral("kept 35\nfile 0"))) << r.out.toStdString();
    EXPECT_EQ(bytes(file()), before);

    // Practice as well: what the file held is carried into memory, and the session goes on there.
    {
        HistoryStore store(file());
        PracticeSchedule schedule({}, momentNow(), 1);
        for (int i = 0; i < 6; ++i) {
            const ecg::Rhythm r = schedule.next();
            // Six practice answers are saved normally before the folder is made read-only.
            store.practiceAnswered({randomUuid(), "s", r, r, 1, false, true, 500, momentNow()}, schedule.answered(r, true, momentNow()));
        }
    }
    const QByteArray withPractice = bytes(file());
    const ChildRun p = inNamespace(QStringLiteral("mount --bind -o ro '%1' '%1'; exec '%2' practise '%3' 4")
                                  .arg(folder, QStringLiteral(HISTORY_WRITER), file()));
    EXPECT_EQ(p.status, 0) << p.out.toStdString();
    // 10 is the 6 practice answers read from the file plus the 4 new ones.
    EXPECT_TRUE(p.out.contains(QStringLiteral("kept 10\nfile 0"))) << p.out.toStdString();
    EXPECT_EQ(bytes(file()), withPractice);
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
    // 50 is the 10 read from the file plus the 40 in memory.
    EXPECT_TRUE(r.out.contains(QStringLiteral("kept 50\nfile 0"))) << r.out.toStdString();
    const QRegularExpressionMatch saved = QRegularExpression(QStringLiteral(R"(answers (\d+))")).match(r.out);
    ASSERT_TRUE(saved.hasMatch()) << r.out.toStdString();
    // At least the first ten are in the file. Some of the 40 may have fit before the disk filled,
    // but not all.
    EXPECT_GE(saved.captured(1).toInt(), 10);
    EXPECT_LT(saved.captured(1).toInt(), 50);
}

} // namespace
