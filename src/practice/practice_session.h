#pragma once

#include "generator/fresh_strip.h"
#include "history/history_model.h"
#include "history/practice_schedule.h"
#include "rhythm/random.h"
#include "rhythm/rhythms.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Practice as plain logic: one session, from the screen's arrival to its leaving. Strip after strip
// of the rhythm the schedule names, each drawn fresh from a seed of its own; the question (four
// options, or all 27 rhythms in the hard mode), the answer with its record and card for the
// history, the counts and the time of the session. The practice screen places the widgets, feeds
// this the clock's milliseconds and the learner's choice, and shows what it reads back.

// Four options, the right rhythm and three it is taken for; or every rhythm of the chart.
enum class PracticeMode { FourOptions, AllRhythms };

enum class PracticeState { Asking, Answered };

// What an answer leaves for the history: the record and the rhythm's card as it now stands.
struct PracticeOutcome {
    PracticeAnswerRecord answer;
    PracticeCard card;
};

class PracticeSession {
public:
    // The history's cards, the moment the session begins, the seed of everything drawn in it, and
    // the clock's milliseconds then. The first strip is drawn at once.
    PracticeSession(const std::vector<PracticeCard> &cards, Moment start, std::uint64_t seed, std::int64_t startMs);

    // The next strip: the schedule's rhythm, a fresh seed, its four options; asking again. Only once
    // the strip shown has been answered; false otherwise.
    bool drawNext(std::int64_t nowMs);
    // The learner's choice of the strip shown, once: what to keep in the history, or nothing when
    // the strip has been answered already.
    std::optional<PracticeOutcome> answer(ecg::Rhythm chosen, std::int64_t nowMs, Moment when);

    PracticeState state() const { return m_state; }
    const fresh::FreshStrip &strip() const { return m_strip; }
    ecg::Rhythm rhythm() const { return m_strip.rhythm(); }
    // The four options of the strip shown, in the order drawn for it.
    const std::array<ecg::Rhythm, 4> &options() const { return m_options; }
    // After an answer: what was chosen, whether it was right, and in which mode it was given.
    std::optional<ecg::Rhythm> chosen() const { return m_chosen; }
    bool answeredRight() const { return m_chosen && *m_chosen == m_strip.rhythm(); }
    PracticeMode answeredMode() const { return m_answeredMode; }

    // The mode of the questions; a change shows at once on a strip being asked, and an answered
    // one keeps the mode it was answered in.
    void setMode(PracticeMode mode) { m_mode = mode; }
    PracticeMode mode() const { return m_mode; }

    const std::string &id() const { return m_id; }
    // Strips answered and answered right in this session, and its time so far.
    int answered() const { return m_answered; }
    int right() const { return m_right; }
    std::int64_t elapsedMs(std::int64_t nowMs) const { return nowMs - m_startMs; }
    // The session in one line: "本次练习：已答 12 条，答对 9 条，用时 5分07秒". UTF-8.
    std::string summary(std::int64_t nowMs) const;

    const PracticeSchedule &schedule() const { return m_schedule; }

private:
    void show(std::int64_t nowMs);

    PracticeSchedule m_schedule;
    ecg::Random m_random;
    std::string m_id;
    std::int64_t m_startMs = 0;
    std::int64_t m_shownMs = 0;
    PracticeState m_state = PracticeState::Asking;
    PracticeMode m_mode = PracticeMode::FourOptions;
    PracticeMode m_answeredMode = PracticeMode::FourOptions;
    fresh::FreshStrip m_strip;
    std::array<ecg::Rhythm, 4> m_options{};
    std::optional<ecg::Rhythm> m_chosen;
    int m_answered = 0;
    int m_right = 0;
};

// "5分07秒", "1小时02分07秒": a session's time, whole seconds, as the screen shows it. UTF-8.
std::string sessionTimeText(std::int64_t ms);

// The findings of a reason in one paragraph, parted by semicolons (a finding may hold commas of its
// own) and closed by a full stop; the deciding criterion stands apart under them. UTF-8.
std::string findingsText(const fresh::Reason &reason);

// The rhythm a case teaches and the case of a rhythm: the chart's names are the cases'.
ecg::Rhythm rhythmOfCase(int caseNumber);
int caseOfRhythm(ecg::Rhythm rhythm);

// The hard mode's buttons, grouped as on the chart: the chart's groups two to a column, in the
// chart's order, each a heading over its rhythms.
struct PracticeGridCell {
    int column = 0;
    int row = 0;                       // rows from the top of the column, headings counted
    std::optional<ecg::Rhythm> rhythm; // none: the group's heading
    std::string heading;               // the group's name, on a heading
};
inline constexpr int kPracticeGridColumns = 4;
// Every cell, column by column, top to bottom: Tab's order.
const std::vector<PracticeGridCell> &practiceGrid();
// The rhythms' buttons of the grid in Tab's order.
const std::vector<ecg::Rhythm> &practiceGridRhythms();

// Where an arrow key moves among option buttons: up and down through them in order, round from
// the last to the first; left and right to the nearest button of the column beside, round from
// the last column to the first. `places` gives each button's column and row; the four options
// stand in one column, which left and right walk as up and down do.
enum class ArrowKey { Up, Down, Left, Right };
struct GridPlace {
    int column = 0;
    int row = 0;
};
int arrowTarget(const std::vector<GridPlace> &places, int from, ArrowKey key);
// The grid's buttons' places, for arrowTarget.
std::vector<GridPlace> practiceGridPlaces();
