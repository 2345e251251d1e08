#pragma once

#include "history/history_model.h"

#include <cstdint>
#include <string>
#include <vector>

// What the screens tell the learner history and ask of it. The quiz, practice and the case screens speak
// only to this; the program connects it to the store, which keeps everything in its database.

// One quiz answer as the quiz sees it, the moment OK is pressed with an option chosen.
struct QuizAnswerEvent {
    int ordinal = 0;  // 1 … 25 within the quiz; 1 begins a new quiz run
    int question = 0; // 1 … 50
    int chosen = 0;   // 1 … 4
    int right = 0;    // 1 … 4
    std::int64_t answerMs = 0; // from the strip's wipe ending to OK; 0 when OK came before the end
};

class HistoryLog {
public:
    virtual ~HistoryLog() = default;

    // Each as it happens, kept at once.
    virtual void quizAnswered(const QuizAnswerEvent &answer) = 0;
    // The 25th answer is in: the run's end, total and grade.
    virtual void quizEnded(int correct, int answered) = 0;
    // A case screen left: the item buttons pressed there, in order, and the time it was shown.
    virtual void caseVisited(int caseNumber, const std::vector<std::string> &items, std::int64_t msOnScreen) = 0;
    // A practice strip answered, and its rhythm's card as the schedule now holds it: both kept
    // together, at once.
    virtual void practiceAnswered(const PracticeAnswerRecord &answer, const PracticeCard &card) = 0;

    // The practice cards kept, one per rhythm ever practised, for the schedule of a new session
    // and the progress screen's practice tallies.
    virtual std::vector<PracticeCard> practiceCards() = 0;

    // What the progress screen shows.
    virtual CaseTallies caseTallies() = 0;
    // The finished quiz runs, oldest first.
    virtual std::vector<RunRecord> finishedRuns() = 0;
    // The wrong answers of the latest quiz run that has answers, in the order given.
    virtual std::vector<AnswerRecord> lastRunWrongAnswers() = 0;
    // Every answer as CSV into `path`; false with the reason in `error` when it cannot be written.
    virtual bool exportCsv(const std::string &path, std::string &error) = 0;
};
