/*
 * Runs one practice session as a two-state loop: the constructor shows the first strip, answer()
 * scores the strip shown once and returns its record with the schedule's updated card, and
 * drawNext() shows the next strip only after that. Strip and option seeds come from m_random,
 * while the schedule gets its own seed derived from the session seed. The free functions format
 * the session's time and a reason's findings, map cases to rhythms, and build the hard mode's grid
 * of headings and rhythm buttons with arrow-key movement over it.
 */
#include "practice/practice_session.h"

#include "catalogue/case_catalogue.h"
#include "common/check.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

PracticeSession::PracticeSession(const std::vector<PracticeCard> &cards, Moment start, std::uint64_t seed,
                                 std::int64_t startMs)
    : m_schedule(cards, start, ecg::Random(seed).next()), m_random(seed ^ 0x5EC7'1F0E'0000'0001ull),
      m_id(randomUuid()), m_startMs(startMs)
{
    show(startMs);
}

void PracticeSession::show(std::int64_t nowMs)
{
    const ecg::Rhythm rhythm = m_schedule.next();
    const std::uint64_t seed = m_random.next();
    // Strip and options share one seed, so the options always belong to the strip drawn.
    m_strip = fresh::drawStrip(rhythm, seed);
    m_options = fresh::options(rhythm, seed);
    // Cleared so that answeredRight() is false while asking.
    m_chosen.reset();
    m_state = PracticeState::Asking;
    // Start of the answer time recorded by answer().
    m_shownMs = nowMs;
}

bool PracticeSession::drawNext(std::int64_t nowMs)
{
    if (m_state != PracticeState::Answered)
        return false;
    show(nowMs);
    return true;
}

std::optional<PracticeOutcome> PracticeSession::answer(ecg::Rhythm chosen, std::int64_t nowMs, Moment when)
{
    if (m_state != PracticeState::Asking)
        return std::nullopt;
    m_state = PracticeState::Answered;
    m_chosen = chosen;
    // Frozen here, so a later setMode() leaves the answered strip's mode unchanged.
    m_answeredMode = m_mode;
    const bool right = chosen == m_strip.rhythm();
    ++m_answered;
    m_right += right ? 1 : 0;
    PracticeOutcome outcome;
    // The answer time is clamped at zero: shown at 5000 ms and answered at 4800 ms gives 0.
    outcome.answer = {.id = randomUuid(),
                      .sessionId = m_id,
                      .rhythm = m_strip.rhythm(),
                      .chosen = chosen,
                      .seed = m_strip.seed(),
                      .hard = m_mode == PracticeMode::AllRhythms,
                      .correct = right,
                      .answerMs = std::max<std::int64_t>(0, nowMs - m_shownMs),
                      .when = when};
    // The card is updated for the strip's true rhythm, not for the one chosen.
    outcome.card = m_schedule.answered(m_strip.rhythm(), right, when);
    return outcome;
}

std::string PracticeSession::summary(std::int64_t nowMs) const
{
    return "本次练习：已答 " + std::to_string(m_answered) + " 条，答对 " + std::to_string(m_right) + " 条，用时 " +
           sessionTimeText(elapsedMs(nowMs));
}

std::string sessionTimeText(std::int64_t ms)
{
    // Negative input counts as zero. For example, 3 727 000 ms gives 3727 s: 1 hour, 62 % 60 = 2
    // minutes and 7 s, so "1小时02分07秒".
    const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
    const auto twoDigits = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    if (hours > 0)
        return std::to_string(hours) + "小时" + twoDigits(minutes) + "分" + twoDigits(seconds % 60) + "秒";
    // Minutes are unpadded without hours: 307 000 ms gives "5分07秒".
    return std::to_string(minutes) + "分" + twoDigits(seconds % 60) + "秒";
}

std::string findingsText(const fresh::Reason &reason)
{
    std::string text;
    for (std::size_t i = 0; i < reason.findings.size(); ++i)
        text += (i == 0 ? "" : "；") + reason.findings[i];
    // No findings gives an empty string with no full stop.
    return text.empty() ? text : text + "。";
}

ecg::Rhythm rhythmOfCase(int caseNumber) { return caseRecord(caseNumber).trace.rhythm; }

int caseOfRhythm(ecg::Rhythm rhythm) { return caseTeaching(rhythm).number; }

const std::vector<PracticeGridCell> &practiceGrid()
{
    // Built once, on the first call.
    static const std::vector<PracticeGridCell> cells = [] {
        std::vector<PracticeGridCell> out;
        const std::vector<CaseGroup> &groups = chartGroups();
        // Two groups to a column: the eight groups of the chart fill four columns.
        const std::size_t perColumn = (groups.size() + kPracticeGridColumns - 1) / kPracticeGridColumns;
        // The next free row of each column, with headings counted.
        std::vector<int> rows(kPracticeGridColumns, 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const int column = static_cast<int>(g / perColumn);
            QUORVEL_CHECK(column < kPracticeGridColumns);
            int &row = rows[static_cast<std::size_t>(column)];
            // A heading cell carries no rhythm.
            out.push_back({column, row++, std::nullopt, std::string(groups[g].name)});
            for (int n : groups[g].cases)
                out.push_back({column, row++, rhythmOfCase(n), {}});
        }
        return out;
    }();
    return cells;
}

const std::vector<ecg::Rhythm> &practiceGridRhythms()
{
    // Filtered from the same cells, so its order and indices match practiceGridPlaces().
    static const std::vector<ecg::Rhythm> rhythms = [] {
        std::vector<ecg::Rhythm> out;
        for (const PracticeGridCell &cell : practiceGrid())
            if (cell.rhythm)
                out.push_back(*cell.rhythm);
        return out;
    }();
    return rhythms;
}

// Rebuilt on every call, in the same order as practiceGridRhythms().
std::vector<GridPlace> practiceGridPlaces()
{
    std::vector<GridPlace> places;
    for (const PracticeGridCell &cell : practiceGrid())
        if (cell.rhythm)
            places.push_back({cell.column, cell.row});
    return places;
}

int arrowTarget(const std::vector<GridPlace> &places, int from, ArrowKey key)
{
    const int count = static_cast<int>(places.size());
    // An empty `places` fails this check.
    QUORVEL_CHECK(from >= 0 && from < count);
    switch (key) {
    // Wraps around: Up from 0 gives count - 1.
    case ArrowKey::Up: return (from + count - 1) % count;
    case ArrowKey::Down: return (from + 1) % count;
    case ArrowKey::Left:
    case ArrowKey::Right: break;
    }
    int columns = 0;
    for (const GridPlace &p : places)
        columns = std::max(columns, p.column + 1);
    if (columns <= 1) // one column, as the four options: left and right walk it as up and down do
        return arrowTarget(places, from, key == ArrowKey::Left ? ArrowKey::Up : ArrowKey::Down);
    const GridPlace here = places[static_cast<std::size_t>(from)];
    // Left adds columns - 1, one step back modulo the count: with 4 columns, Left from column 0
    // lands on column 3.
    const int step = key == ArrowKey::Left ? columns - 1 : 1;
    const int column = (here.column + step) % columns;
    // If the target column has no place, the result stays at `from`.
    int best = from;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        const GridPlace &p = places[static_cast<std::size_t>(i)];
        // The nearest row; between two as near, the upper.
        if (p.column == column && std::abs(p.row - here.row) < bestDistance) {
            best = i;
            bestDistance = std::abs(p.row - here.row);
        }
    }
    return best;
}
