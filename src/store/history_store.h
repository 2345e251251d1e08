#pragma once

#include "history/history_log.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSqlDatabase;

// What went wrong with the history file, told to the student once each.
struct StoreProblem {
    enum class Kind {
        BadFileSetAside, // not a database, or a damaged one: renamed aside, a new one started
        NewerVersion,    // made by a newer version of the program: left untouched
        CannotSave,      // the folder cannot be written or the disk is full
    };
    Kind kind = Kind::CannotSave;
    QString file;   // the history file
    QString aside;  // where a bad file now is
    QString detail; // the reason, as the system gave it
};

// The message the student reads for a problem, in the program's words.
QString problemMessage(const StoreProblem &problem);

// The learner history in an SQLite database through Qt SQL: one file per user, written in
// write-ahead-log mode, each record in its own transaction as it happens. When the file cannot
// be used (a newer version's, a folder that cannot be written, a full disk) the session goes on
// in a database in memory, holding what the file held where it can be read, and the problem is
// told once. Every query is prepared with bound values.
class HistoryStore final : public HistoryLog {
public:
    // The schema version this program writes; files of earlier versions are migrated.
    static constexpr int kSchemaVersion = 2;

    // $XDG_DATA_HOME/Quorvel/history.sqlite, or ~/.local/share/Quorvel/history.sqlite.
    static QString defaultPath();

    enum class Mode {
        Session, // the program's: create what is missing, set a bad file aside, fall back to memory
        Export,  // read what is there, change nothing but a migration; fail on anything wrong
    };
    explicit HistoryStore(const QString &path, Mode mode = Mode::Session);
    ~HistoryStore() override;
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    const QString &path() const { return m_path; }
    // Whether records go to the file (false: they are kept in memory for this session only).
    bool savesToFile() const { return !m_inMemory; }
    // In Export mode: whether the file could be read, and if not why.
    bool usable() const { return m_usable; }
    const QString &failure() const { return m_failure; }
    // Problems not yet taken, each kind at most once in the store's life.
    std::vector<StoreProblem> takeProblems();
    // Called with each problem as it arises (after those of opening, which wait for takeProblems).
    void setProblemHandler(std::function<void(const StoreProblem &)> handler) { m_onProblem = std::move(handler); }

    void quizAnswered(const QuizAnswerEvent &answer) override;
    void quizEnded(int correct, int answered) override;
    void caseVisited(int caseNumber, const std::vector<std::string> &items, std::int64_t msOnScreen) override;
    void practiceAnswered(const PracticeAnswerRecord &answer, const PracticeCard &card) override;
    std::vector<PracticeCard> practiceCards() override;
    CaseTallies caseTallies() override;
    std::vector<RunRecord> finishedRuns() override;
    std::vector<AnswerRecord> lastRunWrongAnswers() override;
    bool exportCsv(const std::string &path, std::string &error) override;

    // Whole records as given, for a made-up history (the gallery, tests, benchmarks). False when
    // they could not be kept.
    bool addRun(const RunRecord &run);
    bool addAnswer(const AnswerRecord &answer);
    // Many answers in one transaction, for filling a large history quickly.
    bool addAnswers(const std::vector<AnswerRecord> &answers);
    std::vector<AnswerRecord> allAnswers();
    // Practice answers and cards in one transaction, for a made-up history.
    bool addPractice(const std::vector<PracticeAnswerRecord> &answers, const std::vector<PracticeCard> &cards);
    // Every practice answer, in the order kept.
    std::vector<PracticeAnswerRecord> practiceAnswers();
    std::vector<VisitRecord> visits();
    // PRAGMA user_version of the database in use.
    int schemaVersion();

private:
    QSqlDatabase db() const;
    bool openFile();
    bool openMemory(bool copyFromFile);
    bool configure();
    bool migrate();
    void setAside(const QString &why);
    void problem(StoreProblem::Kind kind, const QString &detail);
    // Runs `write` in a transaction; on a failure the session moves to memory and tries once more.
    bool write(const std::function<bool()> &write);
    bool insertRun(const RunRecord &run);
    bool insertAnswer(const AnswerRecord &answer, long long runRow);
    long long runRow(const std::string &runId);
    bool insertPracticeAnswer(const PracticeAnswerRecord &answer);
    bool keepCard(const PracticeCard &card);

    QString m_path;
    Mode m_mode;
    QString m_connection;
    bool m_inMemory = false;
    bool m_usable = true;
    QString m_failure;
    std::vector<StoreProblem> m_pending;
    std::vector<StoreProblem::Kind> m_told;
    std::function<void(const StoreProblem &)> m_onProblem;
    bool m_opened = false;
    // The quiz run under way: its identifier, made with its first answer.
    std::string m_runId;
    int m_runAnswers = 0;
};
