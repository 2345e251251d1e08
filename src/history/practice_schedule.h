#pragma once

#include "history/history_model.h"
#include "rhythm/random.h"
#include "rhythm/rhythms.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Practice's schedule of spaced retrieval over the 27 rhythms, as plain logic: which rhythm the
// next strip shows. Within a session it counts strips; across sessions it counts days. Its rule is
// two tables in practice_schedule.cpp, the Leitner boxes and the order of choice; nothing here
// knows Qt or SQL. The cards it starts from and hands back are kept by the learner history
// (PracticeCard, history_model.h).

// One Leitner box: after a right answer a card moves up a box, after a wrong one back to box 0.
struct PracticeBox {
    int box;
    int strips; // within a session, a card answered right into this box comes back after this many strips
    int days;   // across sessions, it is due when this many days have passed since it was last right
};
inline constexpr int kTopBox = 5;
// The boxes 1 … 5, rows of the table in practice_schedule.cpp.
const PracticeBox &practiceBox(int box);
// Within a session a rhythm answered wrong comes back after at least this many strips (never the
// very next) and at most this many (within the next five).
inline constexpr int kWrongBackAfter = 2;
inline constexpr int kWrongBackWithin = 5;

// Days between two moments by the calendar of the student's own clock (the offsets they carry):
// 1 from 23:00 to 07:00 the next morning.
int calendarDaysBetween(const Moment &from, const Moment &to);

class PracticeSchedule {
public:
    // The cards the history holds (rhythms missing are new), the moment the session begins, and
    // the seed of its random choices: the same three give the same strips for the same answers.
    PracticeSchedule(const std::vector<PracticeCard> &cards, Moment sessionStart, std::uint64_t seed);

    // The rhythm of the next strip.
    ecg::Rhythm next();
    // The answer to the strip `next` gave; returns the rhythm's card as it now stands, to keep.
    PracticeCard answered(ecg::Rhythm rhythm, bool right, Moment when);

    const PracticeCard &card(ecg::Rhythm rhythm) const;
    // Every rhythm's card, in the rhythms' order (never seen: answered 0).
    const std::array<PracticeCard, ecg::kRhythmCount> &cards() const { return m_cards; }
    // Strips given in this session so far.
    int strips() const { return m_strip; }
    // Whether the rhythm was due for review when the session began (by days in its box, or wrong
    // when last answered).
    bool dueAtStart(ecg::Rhythm rhythm) const;

private:
    std::array<PracticeCard, ecg::kRhythmCount> m_cards{};
    // Within the session: the strip from which each rhythm may come back (wrong or right), the
    // strip by which a wrong one must, and whether it is still owed a review from the days before.
    std::array<std::optional<int>, ecg::kRhythmCount> m_backFrom{};
    std::array<std::optional<int>, ecg::kRhythmCount> m_backBy{};
    std::array<bool, ecg::kRhythmCount> m_due{};
    std::array<bool, ecg::kRhythmCount> m_dueAtStart{};
    std::optional<ecg::Rhythm> m_last;
    std::array<int, ecg::kRhythmCount> m_shownAt{}; // the strip each was last shown on
    bool m_lastFreshWasNew = false;
    bool m_lastWasBack = false;
    int m_strip = 0; // strips given so far; the next is strip m_strip
    ecg::Random m_random;
};
