#include "history/practice_schedule.h"

#include "common/check.h"

#include <algorithm>
#include <tuple>

namespace {

// The Leitner boxes. A right answer moves a rhythm's card up one box (to at most box 5), a wrong
// one back to box 0. The box a right answer reaches says when the rhythm comes back: within the
// session after so many strips, and in a later session once so many calendar days have passed
// since it was last right. A rhythm shown again before its strips have passed (only when every
// other rhythm waits as well) keeps its box when answered right.
constexpr PracticeBox kBoxes[] = {
    //  box  strips  days
    {1, 5, 1},
    {2, 10, 2},
    {3, 20, 4},
    {4, 40, 8},
    {5, 80, 16},
};
static_assert(std::size(kBoxes) == kTopBox);

// The order of choice for the next strip: the first kind that has a rhythm gives it. Never the
// rhythm of the strip just shown, whatever its kind.
//
//  kind           which rhythms                                               first among them
//  -------------  ----------------------------------------------------------  ------------------------------
//  Wrong          answered wrong in this session, from a strip drawn between    the one that must come back
//                 the 2nd and the 5th after it (back by the 5th at the latest)  soonest
//  DueFromBefore  due when the session began (box 0: wrong when last answered;  the lowest box, then the
//                 box 1 … 5: the box's days since last right have passed), not  longest unseen
//                 yet answered in this session
//  Back / Fresh   in turn while both have some:
//    Back         answered right in this session, their box's strips passed     the longest overdue
//    Fresh        not waiting to come back: never seen, and known ones not due;  never seen and known in
//                 the two in turn while both have some                          turn; among the known the
//                                                                               lowest box, then the
//                                                                               longest unseen
//  Nearest        everything waits: the one nearest its time, as a share of its  the nearest
//                 wait (so that no one rhythm comes round and round)
//
// Ties go to the seeded random draw.
enum class Kind { Wrong, DueFromBefore, BackOrFresh, Nearest };

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

std::size_t at(ecg::Rhythm r) { return static_cast<std::size_t>(r); }

} // namespace

const PracticeBox &practiceBox(int box)
{
    QUORVEL_CHECK(box >= 1 && box <= kTopBox);
    return kBoxes[box - 1];
}

int calendarDaysBetween(const Moment &from, const Moment &to)
{
    const auto day = [](const Moment &m) { return floorDiv(m.utcMs + std::int64_t{m.offsetMinutes} * 60'000, kDayMs); };
    return static_cast<int>(day(to) - day(from));
}

PracticeSchedule::PracticeSchedule(const std::vector<PracticeCard> &cards, Moment sessionStart, std::uint64_t seed)
    : m_random(seed)
{
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i)
        m_cards[i].rhythm = static_cast<ecg::Rhythm>(i);
    for (const PracticeCard &card : cards) {
        if (at(card.rhythm) >= ecg::kRhythmCount)
            continue;
        PracticeCard &kept = m_cards[at(card.rhythm)];
        kept = card;
        kept.box = std::clamp(card.box, 0, kTopBox);
    }
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i) {
        const PracticeCard &c = m_cards[i];
        if (c.answered == 0)
            continue; // never seen: fresh, not due
        if (c.box == 0) {
            m_due[i] = true;
            continue;
        }
        const std::optional<Moment> since = c.lastRight ? c.lastRight : c.lastSeen;
        m_due[i] = !since || calendarDaysBetween(*since, sessionStart) >= practiceBox(c.box).days;
    }
    m_dueAtStart = m_due;
}

const PracticeCard &PracticeSchedule::card(ecg::Rhythm rhythm) const { return m_cards[at(rhythm)]; }

bool PracticeSchedule::dueAtStart(ecg::Rhythm rhythm) const { return m_dueAtStart[at(rhythm)]; }

ecg::Rhythm PracticeSchedule::next()
{
    const int strip = m_strip;
    // The candidates of one kind with their order (smaller first); the best, ties drawn at random.
    using Key = std::tuple<std::int64_t, std::int64_t>;
    const auto choose = [&](auto &&candidate) -> std::optional<ecg::Rhythm> {
        std::vector<std::size_t> best;
        Key bestKey{};
        for (std::size_t i = 0; i < ecg::kRhythmCount; ++i) {
            if (m_last && at(*m_last) == i)
                continue;
            const std::optional<Key> key = candidate(i);
            if (!key)
                continue;
            if (best.empty() || *key < bestKey) {
                best.assign(1, i);
                bestKey = *key;
            } else if (*key == bestKey) {
                best.push_back(i);
            }
        }
        if (best.empty())
            return std::nullopt;
        return static_cast<ecg::Rhythm>(best[best.size() == 1 ? 0 : m_random.next() % best.size()]);
    };
    const auto unseenFor = [&](std::size_t i) { return m_cards[i].lastSeen ? m_cards[i].lastSeen->utcMs : INT64_MIN; };
    const auto waiting = [&](std::size_t i) { return m_backFrom[i].has_value(); };
    const auto back = [&] {
        return choose([&](std::size_t i) -> std::optional<Key> {
            if (!waiting(i) || m_backBy[i] || *m_backFrom[i] > strip)
                return std::nullopt;
            return Key{*m_backFrom[i], 0};
        });
    };
    const auto fresh = [&](bool seen) {
        return choose([&, seen](std::size_t i) -> std::optional<Key> {
            if (waiting(i) || m_due[i] || (m_cards[i].answered > 0) != seen)
                return std::nullopt;
            return seen ? Key{m_cards[i].box, unseenFor(i)} : Key{0, 0};
        });
    };
    // Never seen and known in turn: a new rhythm after a known one, and the other way.
    const auto freshInTurn = [&]() -> std::optional<std::pair<ecg::Rhythm, bool>> {
        const bool newFirst = !m_lastFreshWasNew;
        if (const std::optional<ecg::Rhythm> r = fresh(!newFirst))
            return std::pair{*r, newFirst};
        if (const std::optional<ecg::Rhythm> r = fresh(newFirst))
            return std::pair{*r, !newFirst};
        return std::nullopt;
    };

    std::optional<ecg::Rhythm> pick;
    for (const Kind kind : {Kind::Wrong, Kind::DueFromBefore, Kind::BackOrFresh, Kind::Nearest}) {
        switch (kind) {
        case Kind::Wrong:
            pick = choose([&](std::size_t i) -> std::optional<Key> {
                if (!m_backBy[i] || *m_backFrom[i] > strip)
                    return std::nullopt;
                return Key{*m_backBy[i], *m_backFrom[i]};
            });
            break;
        case Kind::DueFromBefore:
            pick = choose([&](std::size_t i) -> std::optional<Key> {
                if (!m_due[i] || waiting(i))
                    return std::nullopt;
                return Key{m_cards[i].box, unseenFor(i)};
            });
            break;
        case Kind::BackOrFresh: {
            // The draws of one kind only when the other has none; else the one not taken last.
            const bool backFirst = !m_lastWasBack;
            for (const bool takeBack : {backFirst, !backFirst}) {
                if (takeBack) {
                    pick = back();
                } else if (const auto f = freshInTurn()) {
                    pick = f->first;
                    m_lastFreshWasNew = f->second;
                }
                if (pick) {
                    m_lastWasBack = takeBack;
                    break;
                }
            }
            break;
        }
        case Kind::Nearest:
            pick = choose([&](std::size_t i) -> std::optional<Key> {
                if (!waiting(i))
                    return Key{0, 0};
                // What is left of its wait, in millionths of the whole wait.
                const std::int64_t whole = std::max(1, *m_backFrom[i] - m_shownAt[i]);
                return Key{(*m_backFrom[i] - strip) * 1'000'000 / whole, 0};
            });
            break;
        }
        if (pick)
            break;
    }
    QUORVEL_CHECK(pick.has_value());
    m_last = pick;
    m_shownAt[at(*pick)] = m_strip;
    ++m_strip;
    return *pick;
}

PracticeCard PracticeSchedule::answered(ecg::Rhythm rhythm, bool right, Moment when)
{
    const std::size_t i = at(rhythm);
    QUORVEL_CHECK(i < ecg::kRhythmCount);
    PracticeCard &c = m_cards[i];
    const int shownAt = std::max(0, m_strip - 1);
    ++c.answered;
    c.lastSeen = when;
    if (right) {
        ++c.right;
        c.lastRight = when;
        // Shown before its time (everything else was waiting too), a right answer keeps its box:
        // only a retrieval after the interval moves it up.
        const bool early = m_backFrom[i] && !m_backBy[i] && shownAt < *m_backFrom[i];
        if (!early)
            c.box = std::min(c.box + 1, kTopBox);
        m_backFrom[i] = shownAt + practiceBox(std::max(c.box, 1)).strips;
        m_backBy[i].reset();
    } else {
        c.box = 0;
        // Back between the 2nd and the 5th strip after this one, by the seeded draw.
        const int span = kWrongBackWithin - kWrongBackAfter + 1;
        m_backFrom[i] = shownAt + kWrongBackAfter + static_cast<int>(m_random.next() % span);
        m_backBy[i] = shownAt + kWrongBackWithin;
    }
    m_due[i] = false;
    return c;
}
