/*
 * Keeps the learning history in an SQLite database through Qt SQL: quiz runs and answers, case
 * visits, practice answers and practice cards. When the file cannot be used, it falls back to an
 * in-memory database. The constructor opens the file, creating it with owner-only permissions,
 * then checks it and migrates its schema; a damaged file is set aside for a fresh one, and a file
 * that cannot be written has its readable rows copied into memory. Every record then goes through
 * write(), which runs its statements in one immediate transaction. When the disk refuses a write,
 * write() reports the problem once and carries on in memory. Problems raised during construction
 * are queued for takeProblems, and later ones go straight to m_onProblem.
 */
#include "store/history_store.h"

#include "catalogue/case_catalogue.h"
#include "quizbank/question_bank.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <span>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Version 1: the quiz runs, their answers and the case visits. Each statement of a step runs in
// the step's one transaction, which also sets the version it reaches.
const char *const kVersion1[] = {
    R"(CREATE TABLE quiz_run (
    id          INTEGER PRIMARY KEY,
    uuid        TEXT    NOT NULL UNIQUE,   -- random, the run's identity wherever it is sent
    started_ms  INTEGER NOT NULL,          -- UTC, milliseconds since 1970
    started_tz  INTEGER NOT NULL,          -- the local offset then, minutes east of UTC
    ended_ms    INTEGER,                   -- NULL until the 25th answer is in
    ended_tz    INTEGER,
    total       INTEGER CHECK (total BETWEEN 0 AND 100),
    grade       TEXT    CHECK (grade IN ('BEST', 'GOOD', 'BAD'))
))",
    R"(CREATE TABLE quiz_answer (
    id           INTEGER PRIMARY KEY,
    uuid         TEXT    NOT NULL UNIQUE,
    run          INTEGER NOT NULL REFERENCES quiz_run (id),
    ordinal      INTEGER NOT NULL CHECK (ordinal BETWEEN 1 AND 25),      -- its place in the run
    question     INTEGER NOT NULL CHECK (question BETWEEN 1 AND 50),     -- in the question bank
    case_number  INTEGER NOT NULL CHECK (case_number BETWEEN 1 AND 27),  -- the case teaching the right answer's rhythm
    chosen       INTEGER NOT NULL CHECK (chosen BETWEEN 1 AND 4),
    right_option INTEGER NOT NULL CHECK (right_option BETWEEN 1 AND 4),
    correct      INTEGER NOT NULL CHECK (correct IN (0, 1)),
    answer_ms    INTEGER NOT NULL CHECK (answer_ms >= 0),                -- from the strip's wipe ending to OK
    at_ms        INTEGER NOT NULL,
    at_tz        INTEGER NOT NULL
))",
    "CREATE INDEX quiz_answer_by_run ON quiz_answer (run)",
    R"(CREATE TABLE case_visit (
    id           INTEGER PRIMARY KEY,
    uuid         TEXT    NOT NULL UNIQUE,
    case_number  INTEGER NOT NULL CHECK (case_number BETWEEN 1 AND 27),
    items        TEXT    NOT NULL,   -- the item buttons pressed, in order, between spaces ("P QRS HEAD")
    ms_on_screen INTEGER NOT NULL CHECK (ms_on_screen >= 0),
    at_ms        INTEGER NOT NULL,   -- the arrival
    at_tz        INTEGER NOT NULL
))",
};

// Version 2: practice. Each practice answer, and each rhythm's card in the schedule of spaced
// retrieval (practice_schedule.h), written together in one transaction. A rhythm is kept by the
// number of the case that teaches it (1 … 27), as quiz_answer's case_number: the course's own
// numbering, which no reordering of the program's list of rhythms can change.
const char *const kVersion2[] = {
    R"(CREATE TABLE practice_answer (
    id           INTEGER PRIMARY KEY,
    uuid         TEXT    NOT NULL UNIQUE,
    session      TEXT    NOT NULL,                                       -- the practice session's UUID
    case_number  INTEGER NOT NULL CHECK (case_number BETWEEN 1 AND 27),  -- the rhythm the strip showed, by its case
    chosen       INTEGER NOT NULL CHECK (chosen BETWEEN 1 AND 27),       -- the rhythm chosen, by its case
    seed         INTEGER NOT NULL,                                       -- the strip's seed, its 64 bits as stored
    hard         INTEGER NOT NULL CHECK (hard IN (0, 1)),                -- chosen among all 27 rather than four
    correct      INTEGER NOT NULL CHECK (correct IN (0, 1)),
    answer_ms    INTEGER NOT NULL CHECK (answer_ms >= 0),                -- from the strip shown to the answer
    at_ms        INTEGER NOT NULL,
    at_tz        INTEGER NOT NULL
))",
    "CREATE INDEX practice_answer_by_session ON practice_answer (session)",
    R"(CREATE TABLE practice_card (
    case_number   INTEGER PRIMARY KEY CHECK (case_number BETWEEN 1 AND 27),
    box           INTEGER NOT NULL CHECK (box BETWEEN 0 AND 5),          -- the Leitner box
    answered      INTEGER NOT NULL CHECK (answered >= 0),
    right_count   INTEGER NOT NULL CHECK (right_count BETWEEN 0 AND answered),
    last_right_ms INTEGER,                                               -- NULL until first right
    last_right_tz INTEGER,
    last_seen_ms  INTEGER,
    last_seen_tz  INTEGER
))",
};

// One schema step: the version it reaches and the statements that build it.
struct Migration {
    int to;
    std::span<const char *const> statements;
};
// From each version to the next; a new version adds its step at the end.
const Migration kMigrations[] = {{1, kVersion1}, {2, kVersion2}};
// Ties the number of steps to the declared schema version; since the steps are numbered 1, 2, … in
// order, the last one reaches kSchemaVersion.
static_assert(std::size(kMigrations) == HistoryStore::kSchemaVersion);

// SQLite's primary result codes that mean the file is not a database, or a damaged one.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Extended result codes carry the primary code in their low byte, which the mask keeps; a native
// code that is not a number gives 0, which matches no category.
int sqliteCode(const QSqlError &error) { return error.nativeErrorCode().toInt() & 0xFF; }
bool isBadFile(const QSqlError &error)
{
    const int code = sqliteCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

QString nextConnectionName()
{
    // Each connection name is unique within the process, because Qt keeps connections by name and
    // openFile and openMemory replace them.
    static std::atomic<int> count{0};
    return QStringLiteral("quorvel-history-%1").arg(++count);
}

// The error of the last statement that failed, to tell a disk that refuses from a record refused.
QSqlError lastStatementError;

// A prepared query with its values bound in order; run with `run`.
struct Query {
    QSqlQuery q;
    // The statement is prepared once, at construction; run binds its values by position, in
    // argument order.
    Query(const QSqlDatabase &db, const QString &text) : q(db) { q.prepare(text); }
    template <typename... V>
    bool run(const V &...values)
    {
        (q.addBindValue(QVariant::fromValue(values)), ...);
        return exec();
    }
    bool exec()
    {
        if (q.exec())
            return true;
        // Only failures record their error; write() clears it before each transaction, so an error
        // from an earlier transaction is never read.
        lastStatementError = q.lastError();
        return false;
    }
};

// What SQLite says when the file cannot take a write: no permission, busy beyond the timeout,
// read-only, an input or output error, a full disk, a file that cannot be opened.
bool isWriteRefused(const QSqlError &error)
{
    // The primary codes are compared after masking, so the extended variants of these codes count
    // as refusals too.
    switch (sqliteCode(error)) {
    case 3: case 5: case 6: case 8: case 10: case 13: case 14:
        return true;
    default:
        return false;
    }
}

QString stdText(const std::string &s) { return QString::fromStdString(s); }

} // namespace

// Builds the user-facing message for each kind of problem; p.aside is used only for a file set
// aside, and p.detail only when saving fails.
QString problemMessage(const StoreProblem &p)
{
    switch (p.kind) {
    case StoreProblem::Kind::BadFileSetAside:
        return QStringLiteral("学习记录文件 %1 已损坏，无法读取。它已改名为 %2 保留，学习记录从现在起记入一个新文件。")
            .arg(p.file, p.aside);
    case StoreProblem::Kind::NewerVersion:
        return QStringLiteral("学习记录文件 %1 由更新版本的程序建立，本程序不改动它。本次的学习记录只保留到程序关闭。")
            .arg(p.file);
    case StoreProblem::Kind::CannotSave:
        return QStringLiteral("无法写入学习记录文件 %1（%2）。本次的学习记录只保留到程序关闭。").arg(p.file, p.detail);
    }
    return {};
}

QString HistoryStore::defaultPath()
{
    // The data folder comes from XDG_DATA_HOME, or else from ~/.local/share, with the program's
    // own folder and file name under it.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directories have it.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Quorvel/history.sqlite");
}

HistoryStore::HistoryStore(const QString &path, Mode mode) : m_path(path), m_mode(mode)
{
    // When opening fails, an export store is marked unusable, and the store works in memory.
    // openFile may already have switched to memory for a file that cannot be written, and that
    // copy is then kept.
    if (!openFile()) {
        if (m_mode == Mode::Export)
            m_usable = false;
        // A newer version's file is not read; a file that cannot be written has been read into
        // memory where it could be.
        if (!m_inMemory)
            openMemory(false);
    }
    // From here on, problems go straight to m_onProblem instead of the pending list.
    m_opened = true;
}

HistoryStore::~HistoryStore()
{
    // The database handle is let go in the inner scope before removeDatabase, because Qt expects
    // no handle to a connection to remain when it is removed.
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase d = QSqlDatabase::database(m_connection, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase HistoryStore::db() const { return QSqlDatabase::database(m_connection, false); }

// Each kind of problem is reported at most once per store; later problems of the same kind are
// dropped.
void HistoryStore::problem(StoreProblem::Kind kind, const QString &detail)
{
    for (StoreProblem::Kind told : m_told)
        if (told == kind)
            return;
    m_told.push_back(kind);
    StoreProblem p{kind, QDir::toNativeSeparators(m_path), {}, detail};
    // For a file set aside, detail carries the file's new name, which is moved into aside.
    if (kind == StoreProblem::Kind::BadFileSetAside) {
        p.aside = detail;
        p.detail.clear();
    }
    // Until construction ends there is no one to tell, so the problem waits for takeProblems.
    if (m_opened && m_onProblem)
        m_onProblem(p);
    else
        m_pending.push_back(p);
}

// Hands over the queued problems and leaves the queue empty.
std::vector<StoreProblem> HistoryStore::takeProblems() { return std::exchange(m_pending, {}); }

bool HistoryStore::configure()
{
    // foreign_keys is a setting of each connection, so it is set on every open, including the
    // in-memory one.
    QSqlDatabase d = db();
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return false;
    if (!m_inMemory) {
        // The log beside the file lets a reader and a writer (two copies of the program) work at
        // once. With it, NORMAL makes each commit survive the program killed at any moment (the
        // log is in the system's hands once the commit returns); only a power cut may take back
        // the last few answers, which FULL would keep at a disk flush, several milliseconds, on
        // every OK.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next() ||
            q.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
            return false;
        if (!q.exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
            return false;
    }
    return true;
}

int HistoryStore::schemaVersion()
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool HistoryStore::migrate()
{
    QSqlDatabase d = db();
    const int from = schemaVersion();
    for (const Migration &step : kMigrations) {
        // Steps already reached are skipped; e.g. a new file reports version 0 and runs both
        // steps, while a file at version 1 runs only step 2.
        if (step.to <= from)
            continue;
        if (!d.transaction())
            return false;
        QSqlQuery q(d);
        bool ok = true;
        for (const char *statement : step.statements)
            ok = ok && q.exec(QString::fromUtf8(statement));
        // The version is part of the step's transaction: a step is wholly done or not at all.
        ok = ok && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(step.to));
        if (!ok || !d.commit()) {
            // The rollback also covers a commit that failed.
            d.rollback();
            return false;
        }
    }
    return true;
}

// Renames a damaged file beside itself as name-damaged-stamp.suffix, adding -2, -3, … to the name
// until it is free.
void HistoryStore::setAside(const QString &why)
{
    {
        // The connection is closed and removed first, so that no handle holds the file while it is
        // renamed.
        QSqlDatabase d = db();
        d.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    const QFileInfo info(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = info.dir().filePath(QStringLiteral("%1-damaged-%2.%3").arg(info.completeBaseName(), stamp, info.suffix()));
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = info.dir().filePath(
            QStringLiteral("%1-damaged-%2-%3.%4").arg(info.completeBaseName(), stamp).arg(n).arg(info.suffix()));
    (void)why;
    // Its log and index go with it, so that the new file does not take them for its own.
    QFile::rename(m_path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::rename(m_path + QStringLiteral("-shm"), aside + QStringLiteral("-shm"));
    // If the main file cannot be renamed, aside is emptied, and the problem is reported with an
    // empty name.
    if (!QFile::rename(m_path, aside))
        aside.clear();
    problem(StoreProblem::Kind::BadFileSetAside, QDir::toNativeSeparators(aside));
}

bool HistoryStore::openFile()
{
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    const bool existed = info.exists();
    // Exporting a history that does not exist yet reads an empty in-memory database instead of
    // creating a file.
    if (!existed && m_mode == Mode::Export)
        return openMemory(false); // nothing kept yet: an empty history
    if (!existed) {
        // The folder and the file are the user's alone.
        if (!QDir().mkpath(folder)) {
            problem(StoreProblem::Kind::CannotSave, QStringLiteral("无法建立文件夹"));
            return false;
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        // O_EXCL creates the file only if it is absent; EEXIST means another copy of the program
        // made it in the meantime, and opening goes on.
        if (fd < 0 && errno != EEXIST) {
            problem(StoreProblem::Kind::CannotSave, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (fd >= 0)
            ::close(fd);
    }

    // There are two attempts: the second runs only after the first found a damaged file and set it
    // aside, and it opens a fresh file at the same path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_connection = nextConnectionName();
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        d.setDatabaseName(m_path);
        // A second copy of the program writing at the same moment waits its turn.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlError error;
        int version = -1;
        bool ok = d.open();
        if (ok) {
            QSqlQuery q(d);
            // Reading the header and every page finds a file that is no database or a damaged one.
            ok = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                 q.value(0).toString() == QStringLiteral("ok");
            // A quick_check that runs but does not answer "ok" leaves no error, so one is made
            // with code 11, which isBadFile treats as a damaged file.
            if (!ok && !q.lastError().isValid())
                error = QSqlError(QStringLiteral("damaged"), {}, QSqlError::StatementError, QStringLiteral("11"));
            else if (!ok)
                error = q.lastError();
        } else {
            error = d.lastError();
        }
        if (ok) {
            version = schemaVersion();
            // A file from a newer program is neither migrated nor written: its connection is
            // dropped, an export fails with a message, and a session goes on in an empty memory
            // database.
            if (version > kSchemaVersion) {
                d.close();
                d = QSqlDatabase(); // the last handle let go before the connection is removed
                QSqlDatabase::removeDatabase(m_connection);
                if (m_mode == Mode::Export) {
                    m_failure = QStringLiteral("made by a newer version of the program (schema %1)").arg(version);
                    return false;
                }
                problem(StoreProblem::Kind::NewerVersion, {});
                return false;
            }
            // When configure or migrate fails, the error is taken from the connection, or else
            // from a fresh query.
            ok = configure() && migrate();
            if (!ok)
                error = d.lastError().isValid() ? d.lastError() : QSqlQuery(d).lastError();
        }
        if (ok)
            return true;
        // Only a session sets a damaged file aside, and only on the first attempt; an export never
        // renames the user's file.
        if (attempt == 0 && isBadFile(error) && m_mode == Mode::Session) {
            d = QSqlDatabase();
            setAside(error.text());
            continue; // a new file where the bad one was
        }
        const QString reason = error.text().isEmpty() ? QStringLiteral("cannot be opened") : error.text();
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        if (m_mode == Mode::Export) {
            m_failure = isBadFile(error) ? QStringLiteral("not a readable history (%1)").arg(reason) : reason;
            return false;
        }
        problem(StoreProblem::Kind::CannotSave, reason);
        // What the file holds is carried into the session where it can still be read.
        openMemory(true);
        return false;
    }
    return false;
}

// Replaces the current connection with an in-memory database at the current schema, optionally
// filled with the file's rows; the store is marked as in memory from here on.
bool HistoryStore::openMemory(bool copyFromFile)
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase old = db();
            old.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_inMemory = true;
    m_connection = nextConnectionName();
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    d.setDatabaseName(QStringLiteral(":memory:"));
    // QSQLITE_OPEN_URI lets ATTACH take a file: URI with query parameters.
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!d.open() || !configure() || !migrate())
        return false;
    if (!copyFromFile)
        return true;
    // The file as it stands, its log included; where the log cannot be opened (a folder that
    // cannot be written), the file alone as last closed.
    const QString uri = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded);
    QSqlQuery q(d);
    bool attached = false;
    // mode=ro is tried first, and it sees the WAL log; immutable=1 reads the main file alone,
    // without its log and without locks.
    for (const QString &source : {uri + QStringLiteral("?mode=ro"), uri + QStringLiteral("?immutable=1")}) {
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS kept"));
        q.addBindValue(source);
        if (q.exec()) {
            QSqlQuery check(d);
            // The count proves that the attached file holds the quiz tables; otherwise it is
            // detached and the next source is tried.
            if (check.exec(QStringLiteral("SELECT count(*) FROM kept.quiz_answer")) && check.next()) {
                attached = true;
                break;
            }
            // The statement is released first, so that DETACH is not refused while it is still
            // open.
            check.finish();
            q.exec(QStringLiteral("DETACH DATABASE kept"));
        }
    }
    // With nothing readable, the session starts empty, and this still counts as success.
    if (!attached)
        return true;
    // A file of version 1 (one that could not be migrated) holds no practice.
    QSqlQuery version(d);
    const bool hasPractice = version.exec(QStringLiteral("PRAGMA kept.user_version")) && version.next() &&
                             version.value(0).toInt() >= 2;
    version.finish();
    d.transaction();
    // SELECT * relies on the kept tables having the same columns in the same order as this schema.
    // The copy is all or nothing, so a failure rolls back and the memory database stays empty.
    const bool copied = q.exec(QStringLiteral("INSERT INTO quiz_run SELECT * FROM kept.quiz_run")) &&
                        q.exec(QStringLiteral("INSERT INTO quiz_answer SELECT * FROM kept.quiz_answer")) &&
                        q.exec(QStringLiteral("INSERT INTO case_visit SELECT * FROM kept.case_visit")) &&
                        (!hasPractice ||
                         (q.exec(QStringLiteral("INSERT INTO practice_answer SELECT * FROM kept.practice_answer")) &&
                          q.exec(QStringLiteral("INSERT INTO practice_card SELECT * FROM kept.practice_card"))));
    if (copied)
        d.commit();
    else
        d.rollback();
    q.finish();
    q.exec(QStringLiteral("DETACH DATABASE kept"));
    return true;
}

// Runs the given statements in one IMMEDIATE transaction. A refused record is rolled back and
// gives false. A disk failure reports CannotSave, switches to memory with the file's rows copied
// in, and tries once more there. Once in memory, a failure just returns false.
bool HistoryStore::write(const std::function<bool()> &write)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase d = db();
        QSqlQuery q(d);
        // IMMEDIATE takes the write lock at once, waiting (the busy timeout) while another copy of
        // the program writes: a transaction that first reads could not wait for it later.
        if (d.isOpen() && q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            // Cleared so that only this transaction's statement errors decide what caused a
            // failure.
            lastStatementError = QSqlError();
            bool ok = write();
            // A false return with no recorded error also counts as a refused record, e.g. a runRow
            // lookup that found no run: it is rolled back, and no problem is reported.
            if (!ok && !isWriteRefused(lastStatementError)) {
                // The record itself was refused (a constraint): nothing of the disk's doing.
                q.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
            // The statement's error is kept before COMMIT, because the commit's own error would
            // replace it.
            QString reason = ok ? QString() : lastStatementError.text();
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            if (ok)
                return true;
            if (reason.isEmpty())
                reason = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("write failed");
            q.exec(QStringLiteral("ROLLBACK"));
            // In memory there is nowhere further to fall back to.
            if (m_inMemory)
                return false;
            problem(StoreProblem::Kind::CannotSave, reason);
        } else if (m_inMemory) {
            return false;
        } else {
            problem(StoreProblem::Kind::CannotSave, q.lastError().text());
        }
        // The query is finished before openMemory removes the connection it uses.
        q.finish();
        // The second pass runs on the in-memory copy, which holds the file's rows, so the record
        // lands beside them.
        openMemory(true);
    }
    return false;
}

// -1 when no run has that id.
long long HistoryStore::runRow(const std::string &runId)
{
    Query q(db(), QStringLiteral("SELECT id FROM quiz_run WHERE uuid = ?"));
    if (!q.run(stdText(runId)) || !q.q.next())
        return -1;
    return q.q.value(0).toLongLong();
}

bool HistoryStore::insertRun(const RunRecord &run)
{
    Query q(db(), QStringLiteral("INSERT INTO quiz_run (uuid, started_ms, started_tz, ended_ms, ended_tz, total, grade) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const QVariant none;
    q.q.addBindValue(stdText(run.id));
    q.q.addBindValue(QVariant::fromValue<qint64>(run.started.utcMs));
    q.q.addBindValue(run.started.offsetMinutes);
    // A null QVariant binds SQL NULL, so an unfinished run leaves all four end columns NULL.
    q.q.addBindValue(run.ended ? QVariant::fromValue<qint64>(run.ended->utcMs) : none);
    q.q.addBindValue(run.ended ? QVariant(run.ended->offsetMinutes) : none);
    q.q.addBindValue(run.ended ? QVariant(run.total) : none);
    q.q.addBindValue(run.ended ? QVariant(stdText(run.grade)) : none);
    return q.exec();
}

bool HistoryStore::insertAnswer(const AnswerRecord &a, long long row)
{
    Query q(db(), QStringLiteral("INSERT INTO quiz_answer (uuid, run, ordinal, question, case_number, chosen, "
                                 "right_option, correct, answer_ms, at_ms, at_tz) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    return q.run(stdText(a.id), static_cast<qint64>(row), a.ordinal, a.question, a.caseNumber, a.chosen, a.right,
                 a.correct ? 1 : 0, static_cast<qint64>(a.answerMs), static_cast<qint64>(a.when.utcMs),
                 a.when.offsetMinutes);
}

void HistoryStore::quizAnswered(const QuizAnswerEvent &e)
{
    const Moment now = momentNow();
    // The first question, or no current run, starts a new run with a fresh id.
    const bool newRun = e.ordinal == 1 || m_runId.empty();
    if (newRun) {
        m_runId = randomUuid();
        m_runAnswers = 0;
    }
    const QuizQuestion &question = quizQuestion(e.question);
    const std::optional<ecg::Rhythm> rhythm = captionRhythm(question.rightCaption());
    AnswerRecord a{randomUuid(), m_runId, e.ordinal, e.question, rhythm ? caseTeaching(*rhythm).number : 0,
                   e.chosen, e.right, e.chosen == e.right, std::max<std::int64_t>(0, e.answerMs), now};
    ++m_runAnswers;
    write([&] {
        // The new run row and its first answer share one transaction, so they are kept together or
        // not at all.
        if (newRun && !insertRun(RunRecord{m_runId, now, std::nullopt, 0, {}}))
            return false;
        // The run is looked up by its uuid, because SQLite assigns its row id.
        const long long row = runRow(m_runId);
        return row >= 0 && insertAnswer(a, row);
    });
}

void HistoryStore::quizEnded(int correct, int answered)
{
    // There is nothing to close without a current run or without answers.
    if (m_runId.empty() || answered <= 0)
        return;
    const Moment now = momentNow();
    const std::string runId = m_runId;
    write([&] {
        Query q(db(), QStringLiteral("UPDATE quiz_run SET ended_ms = ?, ended_tz = ?, total = ?, grade = ? WHERE uuid = ?"));
        return q.run(static_cast<qint64>(now.utcMs), now.offsetMinutes, quizTotal(correct, answered),
                     QString::fromLatin1(gradeOf(correct).data(), static_cast<qsizetype>(gradeOf(correct).size())),
                     stdText(runId)) &&
               q.q.numRowsAffected() == 1;
    });
    // Cleared even when the write failed, so the next answer starts a new run.
    m_runId.clear();
}

void HistoryStore::caseVisited(int caseNumber, const std::vector<std::string> &items, std::int64_t msOnScreen)
{
    const Moment now = momentNow();
    // The items column is NOT NULL, and a null QString would bind NULL. Items are joined by single
    // spaces; e.g. {"P", "QRS"} gives "P QRS".
    QString pressed = QStringLiteral(""); // empty, never null: nothing pressed
    for (const std::string &item : items)
        pressed += (pressed.isEmpty() ? QString() : QStringLiteral(" ")) + stdText(item);
    // The arrival is worked back from now; e.g. now at 100000 ms after 30000 ms on screen gives
    // 70000.
    const Moment arrived{now.utcMs - msOnScreen, now.offsetMinutes};
    write([&] {
        Query q(db(), QStringLiteral("INSERT INTO case_visit (uuid, case_number, items, ms_on_screen, at_ms, at_tz) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
        return q.run(stdText(randomUuid()), caseNumber, pressed, static_cast<qint64>(std::max<std::int64_t>(0, msOnScreen)),
                     static_cast<qint64>(arrived.utcMs), arrived.offsetMinutes);
    });
}

bool HistoryStore::insertPracticeAnswer(const PracticeAnswerRecord &a)
{
    Query q(db(), QStringLiteral("INSERT INTO practice_answer (uuid, session, case_number, chosen, seed, hard, correct, "
                                 "answer_ms, at_ms, at_tz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Rhythms are stored by the number of the case that teaches them, and the seed's 64 bits are
    // stored as a signed integer.
    return q.run(stdText(a.id), stdText(a.sessionId), rhythmNumber(a.rhythm), rhythmNumber(a.chosen),
                 static_cast<qint64>(a.seed), a.hard ? 1 : 0, a.correct ? 1 : 0,
                 static_cast<qint64>(std::max<std::int64_t>(0, a.answerMs)), static_cast<qint64>(a.when.utcMs),
                 a.when.offsetMinutes);
}

bool HistoryStore::keepCard(const PracticeCard &c)
{
    // An upsert keeps one card per case_number, replacing every field of an existing card.
    Query q(db(), QStringLiteral("INSERT INTO practice_card (case_number, box, answered, right_count, last_right_ms, "
                                 "last_right_tz, last_seen_ms, last_seen_tz) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT (case_number) DO UPDATE SET box = excluded.box, "
                                 "answered = excluded.answered, right_count = excluded.right_count, "
                                 "last_right_ms = excluded.last_right_ms, last_right_tz = excluded.last_right_tz, "
                                 "last_seen_ms = excluded.last_seen_ms, last_seen_tz = excluded.last_seen_tz"));
    const QVariant none;
    const auto ms = [&](const std::optional<Moment> &m) { return m ? QVariant::fromValue<qint64>(m->utcMs) : none; };
    const auto tz = [&](const std::optional<Moment> &m) { return m ? QVariant(m->offsetMinutes) : none; };
    q.q.addBindValue(rhythmNumber(c.rhythm));
    q.q.addBindValue(c.box);
    q.q.addBindValue(c.answered);
    q.q.addBindValue(c.right);
    q.q.addBindValue(ms(c.lastRight));
    q.q.addBindValue(tz(c.lastRight));
    q.q.addBindValue(ms(c.lastSeen));
    q.q.addBindValue(tz(c.lastSeen));
    return q.exec();
}

void HistoryStore::practiceAnswered(const PracticeAnswerRecord &answer, const PracticeCard &card)
{
    // The answer and the card it changes are written together or not at all.
    write([&] { return insertPracticeAnswer(answer) && keepCard(card); });
}

bool HistoryStore::addPractice(const std::vector<PracticeAnswerRecord> &answers, const std::vector<PracticeCard> &cards)
{
    // One transaction for the whole batch: a single record that fails discards every record.
    return write([&] {
        for (const PracticeAnswerRecord &a : answers)
            if (!insertPracticeAnswer(a))
                return false;
        for (const PracticeCard &c : cards)
            if (!keepCard(c))
                return false;
        return true;
    });
}

std::vector<PracticeCard> HistoryStore::practiceCards()
{
    std::vector<PracticeCard> cards;
    Query q(db(), QStringLiteral("SELECT case_number, box, answered, right_count, last_right_ms, last_right_tz, "
                                 "last_seen_ms, last_seen_tz FROM practice_card ORDER BY case_number"));
    if (!q.run())
        return cards;
    const auto moment = [&](int at) -> std::optional<Moment> {
        if (q.q.value(at).isNull())
            return std::nullopt;
        return Moment{q.q.value(at).toLongLong(), q.q.value(at + 1).toInt()};
    };
    while (q.q.next()) {
        const std::optional<ecg::Rhythm> rhythm = rhythmOfNumber(q.q.value(0).toInt());
        // Rows whose number maps to no rhythm are skipped.
        if (rhythm)
            cards.push_back({*rhythm, q.q.value(1).toInt(), q.q.value(2).toInt(), q.q.value(3).toInt(), moment(4),
                             moment(6)});
    }
    return cards;
}

bool HistoryStore::addRun(const RunRecord &run)
{
    return write([&] { return insertRun(run); });
}

bool HistoryStore::addAnswer(const AnswerRecord &answer)
{
    return write([&] {
        const long long row = runRow(answer.runId);
        return row >= 0 && insertAnswer(answer, row);
    });
}

bool HistoryStore::addAnswers(const std::vector<AnswerRecord> &answers)
{
    return write([&] {
        std::string lastRun;
        long long row = -1;
        for (const AnswerRecord &a : answers) {
            // The run row is looked up again only when the run id changes, so answers of the same
            // run placed together cost a single lookup.
            if (a.runId != lastRun) {
                row = runRow(a.runId);
                lastRun = a.runId;
            }
            if (row < 0 || !insertAnswer(a, row))
                return false;
        }
        return true;
    });
}

CaseTallies HistoryStore::caseTallies()
{
    CaseTallies tallies{};
    // sum(correct) counts the right answers, because correct is 0 or 1.
    Query q(db(), QStringLiteral("SELECT case_number, count(*), sum(correct) FROM quiz_answer GROUP BY case_number"));
    if (!q.run())
        return tallies;
    while (q.q.next()) {
        const int n = q.q.value(0).toInt();
        // Case numbers outside 1 to kCaseCount are ignored, and cases with no answers stay at
        // zero.
        if (n >= 1 && n <= kCaseCount)
            tallies[static_cast<std::size_t>(n - 1)] = {q.q.value(1).toInt(), q.q.value(2).toInt()};
    }
    return tallies;
}

std::vector<RunRecord> HistoryStore::finishedRuns()
{
    std::vector<RunRecord> runs;
    // Only finished runs, ordered by their end, with the row id breaking ties.
    Query q(db(), QStringLiteral("SELECT uuid, started_ms, started_tz, ended_ms, ended_tz, total, grade FROM quiz_run "
                                 "WHERE ended_ms IS NOT NULL ORDER BY ended_ms, id"));
    if (!q.run())
        return runs;
    while (q.q.next())
        runs.push_back({q.q.value(0).toString().toStdString(),
                        {q.q.value(1).toLongLong(), q.q.value(2).toInt()},
                        Moment{q.q.value(3).toLongLong(), q.q.value(4).toInt()},
                        q.q.value(5).toInt(),
                        q.q.value(6).toString().toStdString()});
    return runs;
}

namespace {

// answerAt reads these columns by position, so the list and that function must change together.
const QString kAnswerColumns = QStringLiteral(
    "a.uuid, r.uuid, a.ordinal, a.question, a.case_number, a.chosen, a.right_option, a.correct, a.answer_ms, "
    "a.at_ms, a.at_tz FROM quiz_answer a JOIN quiz_run r ON r.id = a.run");

AnswerRecord answerAt(const QSqlQuery &q)
{
    return {q.value(0).toString().toStdString(),
            q.value(1).toString().toStdString(),
            q.value(2).toInt(),
            q.value(3).toInt(),
            q.value(4).toInt(),
            q.value(5).toInt(),
            q.value(6).toInt(),
            q.value(7).toInt() != 0,
            q.value(8).toLongLong(),
            {q.value(9).toLongLong(), q.value(10).toInt()}};
}

const QString kPracticeColumns = QStringLiteral(
    "uuid, session, case_number, chosen, seed, hard, correct, answer_ms, at_ms, at_tz FROM practice_answer");

PracticeAnswerRecord practiceAnswerAt(const QSqlQuery &q)
{
    // A number that maps to no rhythm reads as NormalSinusRhythm.
    const auto rhythm = [&](int at) { return rhythmOfNumber(q.value(at).toInt()).value_or(ecg::Rhythm::NormalSinusRhythm); };
    return {q.value(0).toString().toStdString(),
            q.value(1).toString().toStdString(),
            rhythm(2),
            rhythm(3),
            static_cast<std::uint64_t>(q.value(4).toLongLong()),
            q.value(5).toInt() != 0,
            q.value(6).toInt() != 0,
            q.value(7).toLongLong(),
            {q.value(8).toLongLong(), q.value(9).toInt()}};
}

} // namespace

std::vector<PracticeAnswerRecord> HistoryStore::practiceAnswers()
{
    std::vector<PracticeAnswerRecord> all;
    Query q(db(), QStringLiteral("SELECT ") + kPracticeColumns + QStringLiteral(" ORDER BY id"));
    if (!q.run())
        return all;
    while (q.q.next())
        all.push_back(practiceAnswerAt(q.q));
    return all;
}

std::vector<AnswerRecord> HistoryStore::lastRunWrongAnswers()
{
    std::vector<AnswerRecord> wrong;
    // Takes the run of the most recently inserted answer and returns its wrong answers in question
    // order; an empty table gives a NULL run and so no rows.
    Query q(db(), QStringLiteral("SELECT ") + kAnswerColumns +
                      QStringLiteral(" WHERE a.run = (SELECT run FROM quiz_answer ORDER BY id DESC LIMIT 1) "
                                     "AND a.correct = 0 ORDER BY a.ordinal, a.id"));
    if (!q.run())
        return wrong;
    while (q.q.next())
        wrong.push_back(answerAt(q.q));
    return wrong;
}

std::vector<AnswerRecord> HistoryStore::allAnswers()
{
    std::vector<AnswerRecord> all;
    Query q(db(), QStringLiteral("SELECT ") + kAnswerColumns + QStringLiteral(" ORDER BY a.id"));
    if (!q.run())
        return all;
    while (q.q.next())
        all.push_back(answerAt(q.q));
    return all;
}

std::vector<VisitRecord> HistoryStore::visits()
{
    std::vector<VisitRecord> all;
    Query q(db(), QStringLiteral("SELECT uuid, case_number, items, ms_on_screen, at_ms, at_tz FROM case_visit ORDER BY id"));
    if (!q.run())
        return all;
    while (q.q.next()) {
        VisitRecord v{q.q.value(0).toString().toStdString(), q.q.value(1).toInt(),
                      {q.q.value(4).toLongLong(), q.q.value(5).toInt()}, {}, q.q.value(3).toLongLong()};
        // SkipEmptyParts makes an empty items string give no item at all.
        for (const QString &item : q.q.value(2).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            v.items.push_back(item.toStdString());
        all.push_back(std::move(v));
    }
    return all;
}

bool HistoryStore::exportCsv(const std::string &path, std::string &error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so
    // cancelWriting or a failed commit leaves the old file as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    std::string text = csvHeader();
    // The quiz's answers and practice's, each in the order kept, merged by the moment answered.
    Query quiz(db(), QStringLiteral("SELECT ") + kAnswerColumns + QStringLiteral(" ORDER BY a.id"));
    Query practice(db(), QStringLiteral("SELECT ") + kPracticeColumns + QStringLiteral(" ORDER BY id"));
    for (Query *q : {&quiz, &practice}) {
        if (!q->run()) {
            error = q->q.lastError().text().toStdString();
            file.cancelWriting();
            return false;
        }
    }
    bool quizRow = quiz.q.next();
    bool practiceRow = practice.q.next();
    while (quizRow || practiceRow) {
        // at_ms is column 9 of the quiz rows and column 8 of the practice rows, and a tie goes to
        // the quiz. Each side stays in id order, so the merged output is in time order only where
        // each side's times rise with its ids.
        if (quizRow && (!practiceRow || quiz.q.value(9).toLongLong() <= practice.q.value(8).toLongLong())) {
            text += csvRow(answerAt(quiz.q));
            quizRow = quiz.q.next();
        } else {
            text += csvRow(practiceAnswerAt(practice.q));
            practiceRow = practice.q.next();
        }
        // The text is flushed every 64 KiB or so, which keeps memory bounded for a long history.
        if (text.size() > (1 << 16)) {
            file.write(text.data(), static_cast<qint64>(text.size()));
            text.clear();
        }
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Only the commit replaces the target file, and its failure is reported like a failed open.
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}
