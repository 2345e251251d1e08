#pragma once

#include "common/case_count.h"
#include "rhythm/rhythms.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The learner's history as plain records: the quiz runs, each quiz answer, each case visit, each
// practice answer and each rhythm's practice card, as the store keeps them; the tallies the
// progress screen draws from them; the CSV an export writes. Nothing here knows Qt or SQL.

// A moment as the store keeps it: milliseconds since 1970 in UTC, and the local offset from UTC
// then, in minutes, so that it reads back as the student's own clock showed it.
struct Moment {
    std::int64_t utcMs = 0;
    int offsetMinutes = 0;
    friend bool operator==(const Moment &, const Moment &) = default;
};

// The moment now, with the local offset of this machine.
Moment momentNow();
// "2024-03-05T14:07:09+08:00": ISO 8601 to the second, with the offset.
std::string isoText(const Moment &moment);
// "03-05": the day of the moment, as a chart's axis names it.
std::string dayText(const Moment &moment);

// A random identifier, 8-4-4-4-12 lowercase hexadecimal digits of a version 4 UUID.
std::string randomUuid();

// One answer of a quiz: the question drawn, the case that teaches the rhythm its right option
// names, the option chosen and the right one, and the time from the strip's wipe ending to OK.
struct AnswerRecord {
    std::string id;      // UUID
    std::string runId;   // the UUID of its quiz run
    int ordinal = 0;     // 1 … 25: the answer's place in its run
    int question = 0;    // 1 … 50
    int caseNumber = 0;  // 1 … 27
    int chosen = 0;      // 1 … 4
    int right = 0;       // 1 … 4
    bool correct = false;
    std::int64_t answerMs = 0;
    Moment when;
};

// One quiz run: started, and ended with its total (0 … 100) and grade once its 25th answer is in.
struct RunRecord {
    std::string id;
    Moment started;
    std::optional<Moment> ended;
    int total = 0;      // valid once ended
    std::string grade;  // "BEST", "GOOD" or "BAD" once ended
};

// One visit of a case screen: the item buttons pressed, in order, and the time on the screen.
struct VisitRecord {
    std::string id;
    int caseNumber = 0;
    Moment arrived;
    std::vector<std::string> items; // the items' names ("P", "QRS", "HEAD"…)
    std::int64_t msOnScreen = 0;
};

// What the learner history keeps of one rhythm for practice: its Leitner box in the schedule of
// practice_schedule.h, its counts, and when it was last right and last answered.
struct PracticeCard {
    ecg::Rhythm rhythm = ecg::Rhythm::NormalSinusRhythm;
    int box = 0;                  // the Leitner box: 0 never answered right (or wrong last), 1 … 5
    int answered = 0;
    int right = 0;
    std::optional<Moment> lastRight; // when last answered right
    std::optional<Moment> lastSeen;  // when last answered
    friend bool operator==(const PracticeCard &, const PracticeCard &) = default;
};

// One practice answer as the store keeps it.
struct PracticeAnswerRecord {
    std::string id;        // UUID
    std::string sessionId; // UUID of the practice session (one visit of the screen)
    ecg::Rhythm rhythm = ecg::Rhythm::NormalSinusRhythm;  // what the strip showed
    ecg::Rhythm chosen = ecg::Rhythm::NormalSinusRhythm;
    std::uint64_t seed = 0;  // the strip's seed: the strip can be drawn again
    bool hard = false;       // answered among all 27 rather than four options
    bool correct = false;
    std::int64_t answerMs = 0;
    Moment when;
    friend bool operator==(const PracticeAnswerRecord &, const PracticeAnswerRecord &) = default;
};

// How a quiz of 25 ends: its total in points and its grade, by the right answers.
int quizTotal(int correct, int answered);
std::string_view gradeOf(int correct);

// The bands of the grade on the chart of totals: BAD below 80 points, GOOD from 80, BEST at 100.
inline constexpr int kGoodFrom = 80;
inline constexpr int kBestAt = 100;

// How often one rhythm (its case) was answered in quizzes, and how often right.
struct CaseTally {
    int answered = 0;
    int right = 0;
    friend bool operator==(const CaseTally &, const CaseTally &) = default;
};
using CaseTallies = std::array<CaseTally, kCaseCount>; // case 1 first

// Practice's tallies per rhythm, from its cards.
CaseTallies practiceTallies(const std::vector<PracticeCard> &cards);

// The colour band of a rhythm's bar: seen enough to trust, half way, mostly wrong, or never asked.
enum class ShareBand { Good, Fair, Poor, Unseen };
// Good at 80 % right or more, Fair from 50 % up to 80 %, Poor below 50 %, Unseen when never answered.
ShareBand shareBand(const CaseTally &tally);
// "12/15 80%", the counts beside a bar; "未做" when never answered.
std::string tallyText(const CaseTally &tally);

// The groups of the case index chart, in the order the chart reads (left to right, top to bottom),
// each with its rhythms (case numbers) in the chart's order within it.
struct CaseGroup {
    std::string_view name;
    std::vector<int> cases;
};
const std::vector<CaseGroup> &chartGroups();

// The rhythm a case teaches, as its title names it ("室性早搏").
std::string rhythmName(int caseNumber);

// How the history names a rhythm: by the number of the case that teaches it (1 … 27), the course's
// own numbering, which the screens, the chart and the quiz answers share. The enum's order is the
// program's business and may change; a number kept in a file must not.
int rhythmNumber(ecg::Rhythm rhythm);
// The rhythm a case number names; nothing for a number outside 1 … 27.
std::optional<ecg::Rhythm> rhythmOfNumber(int caseNumber);

// The export: every answer, one row each, as CSV for spreadsheet programs.
// A cell as a spreadsheet reads it back as text: quoted where it holds a comma, a quote or a line
// break, and led by an apostrophe where it begins with a character a spreadsheet would take for a
// formula (=, +, -, @, or a tab or carriage return).
std::string csvCell(std::string_view text);
// The columns, in order.
inline constexpr std::array<std::string_view, 11> kCsvColumns = {
    "id", "when", "kind", "run", "question", "case", "rhythm", "chosen", "right", "correct", "answer_ms"};
// The header row after a UTF-8 byte-order mark; then each answer's row. Lines end in CR LF.
std::string csvHeader();
// `chosen` and `right` are the captions of the options, as the quiz showed them.
std::string csvRow(const AnswerRecord &answer);
// A practice answer's row: kind "practice", `run` the practice session, `question` empty (a
// practice strip is drawn fresh, not taken from the question bank), `case` and `rhythm` the
// rhythm the strip showed (its case number and name), `chosen` and `right` the names of the
// rhythm chosen and the one shown.
std::string csvRow(const PracticeAnswerRecord &answer);
