// The schedule of practice as rows on a stepped clock: sessions counted in strips and days moved
// by hand, each strip answered by a row's rule. What it must keep: a wrong answer back within five
// strips but never the very next; a right streak spacing out; never one rhythm twice in a row;
// rhythms never seen mixed in among the known ones; what is due from days before first.
#include "history/practice_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using ecg::Rhythm;

// Monday 2 March 2026, 09:00 in China.
constexpr Moment kMonday{1772413200000LL, 480};
constexpr std::int64_t kHourMs = 3600LL * 1000;

Moment later(Moment m, int days, int hours = 0) { return {m.utcMs + (days * 24LL + hours) * kHourMs, m.offsetMinutes}; }

Rhythm rhythm(std::size_t i) { return static_cast<Rhythm>(i); }

using Rule = std::function<bool(int strip, Rhythm shown)>;

// A session of `count` strips from `start`, 20 s apart, each answered right or wrong by `rule`.
struct Session {
    std::vector<Rhythm> strips;
    std::vector<bool> right;
};
Session practise(PracticeSchedule &schedule, int count, Moment start, const Rule &rule)
{
    Session s;
    for (int k = 0; k < count; ++k) {
        const Rhythm r = schedule.next();
        const bool right = rule(k, r);
        schedule.answered(r, right, {start.utcMs + k * 20'000LL, start.offsetMinutes});
        s.strips.push_back(r);
        s.right.push_back(right);
    }
    return s;
}

std::vector<PracticeCard> cardsOf(const PracticeSchedule &schedule)
{
    std::vector<PracticeCard> cards;
    for (const PracticeCard &c : schedule.cards())
        if (c.answered > 0)
            cards.push_back(c);
    return cards;
}

void expectNoRepeat(const Session &s)
{
    for (std::size_t k = 1; k < s.strips.size(); ++k)
        ASSERT_NE(s.strips[k], s.strips[k - 1]) << "strip " << k;
}

// Every card in `box`, last right `daysAgo` before `now`.
std::vector<PracticeCard> allIn(int box, Moment now, int daysAgo)
{
    std::vector<PracticeCard> cards;
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i)
        cards.push_back({rhythm(i), box, 6, 5, later(now, -daysAgo), later(now, -daysAgo)});
    return cards;
}

bool isBlock(Rhythm r)
{
    return r == Rhythm::FirstDegreeAvBlock || r == Rhythm::SecondDegreeAvBlockTypeI ||
           r == Rhythm::SecondDegreeAvBlockTypeII || r == Rhythm::ThirdDegreeAvBlock;
}

TEST(PracticeSchedule, AWrongAnswerComesBackWithinFiveStripsButNeverTheVeryNext)
{
    const struct {
        const char *name;
        std::uint64_t seed;
        std::vector<PracticeCard> cards;
        Rule rule;
    } rows[] = {
        {"a first session, every third answer wrong", 1, {}, [](int k, Rhythm) { return k % 3 != 2; }},
        {"every answer wrong", 2, {}, [](int, Rhythm) { return false; }},
        {"the AV blocks always wrong", 3, {}, [](int, Rhythm r) { return !isBlock(r); }},
        {"two wrong in a row, then three right", 4, {}, [](int k, Rhythm) { return k % 5 >= 2; }},
        {"back after a week, all due, one in four wrong", 5, allIn(3, kMonday, 8), [](int k, Rhythm) { return k % 4 != 0; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PracticeSchedule schedule(row.cards, kMonday, row.seed);
        const Session s = practise(schedule, 300, kMonday, row.rule);
        expectNoRepeat(s);
        std::set<int> gaps;
        for (int k = 0; k + 5 < 300; ++k) {
            if (s.right[k])
                continue;
            const auto back = std::find(s.strips.begin() + k + 1, s.strips.end(), s.strips[k]);
            const int gap = static_cast<int>(back - s.strips.begin()) - k;
            EXPECT_GE(gap, 2) << "strip " << k;
            EXPECT_LE(gap, 5) << "strip " << k;
            gaps.insert(gap);
        }
        // Not always after the same number of strips, which a student would learn to expect.
        EXPECT_GT(gaps.size(), 1u);
    }
}

// Each rhythm's gaps between its strips.
std::map<Rhythm, std::vector<int>> gapsOf(const Session &s)
{
    std::map<Rhythm, std::vector<int>> gaps;
    std::map<Rhythm, int> lastAt;
    for (int k = 0; k < static_cast<int>(s.strips.size()); ++k) {
        if (lastAt.count(s.strips[k]))
            gaps[s.strips[k]].push_back(k - lastAt[s.strips[k]]);
        lastAt[s.strips[k]] = k;
    }
    return gaps;
}

TEST(PracticeSchedule, ARightStreakSpacesOut)
{
    // The boxes 1 to 5 a streak of right answers climbs: back after 5, 10, 20, 40, 80 strips at least.
    // (Past about the 110th strip of answers all right every rhythm waits, and the next test
    // takes over.)
    constexpr int kAtLeast[] = {5, 10, 20, 40, 80};
    const struct {
        const char *name;
        std::uint64_t seed;
        int strips;
        Rule rule;
        std::size_t gapsSeen; // the streak's gaps every rhythm answered right always has shown
    } rows[] = {
        {"a first session, all right", 1, 110, [](int, Rhythm) { return true; }, 4},
        {"a first session, all right, another seed", 2, 110, [](int, Rhythm) { return true; }, 4},
        // The blocks coming back within five strips again and again leave the rest less room.
        {"the AV blocks always wrong", 3, 400, [](int, Rhythm r) { return !isBlock(r); }, 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PracticeSchedule schedule({}, kMonday, row.seed);
        const Session s = practise(schedule, row.strips, kMonday, row.rule);
        expectNoRepeat(s);
        int streaks = 0;
        for (const auto &[r, g] : gapsOf(s)) {
            if (!row.rule(0, r))
                continue;
            SCOPED_TRACE(static_cast<int>(r));
            for (std::size_t n = 0; n < g.size(); ++n)
                EXPECT_GE(g[n], kAtLeast[std::min<std::size_t>(n, 4)]) << "gap " << n;
            streaks += g.size() >= row.gapsSeen ? 1 : 0;
        }
        EXPECT_GT(streaks, 0);
    }
}

TEST(PracticeSchedule, WhenEveryRhythmWaitsTheyTakeTurnsRatherThanOneComingRoundAndRound)
{
    // 400 strips all right: from about the hundredth every rhythm waits its box's strips, and the
    // one nearest its time comes early. The last 200 strips share out among all 27.
    PracticeSchedule schedule({}, kMonday, 5);
    const Session s = practise(schedule, 400, kMonday, [](int, Rhythm) { return true; });
    expectNoRepeat(s);
    std::map<Rhythm, int> shown;
    for (std::size_t k = 200; k < s.strips.size(); ++k)
        ++shown[s.strips[k]];
    ASSERT_EQ(shown.size(), ecg::kRhythmCount);
    for (const auto &[r, n] : shown) {
        EXPECT_GE(n, 3) << static_cast<int>(r);
        EXPECT_LE(n, 15) << static_cast<int>(r);
    }
}

TEST(PracticeSchedule, RhythmsNeverSeenAreMixedInAmongTheKnownOnes)
{
    // A first session: reviews come before every new rhythm has been shown, and none is left out.
    {
        PracticeSchedule schedule({}, kMonday, 7);
        const Session s = practise(schedule, 80, kMonday, [](int k, Rhythm) { return k % 4 != 3; });
        const std::set<Rhythm> first27(s.strips.begin(), s.strips.begin() + 27);
        EXPECT_LT(first27.size(), 27u);
        EXPECT_EQ(std::set<Rhythm>(s.strips.begin(), s.strips.end()).size(), ecg::kRhythmCount);
    }
    // Ten rhythms known and not due (box 2, right yesterday), seventeen never seen: the first ten
    // strips hold both, and never three new ones in a row while known ones are left.
    std::vector<PracticeCard> known;
    for (std::size_t i = 0; i < 10; ++i)
        known.push_back({rhythm(i * 2), 2, 3, 3, later(kMonday, -1), later(kMonday, -1)});
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        PracticeSchedule schedule(known, kMonday, seed);
        const Session s = practise(schedule, 20, kMonday, [](int, Rhythm) { return true; });
        const auto isKnown = [&](Rhythm r) { return static_cast<int>(r) % 2 == 0 && static_cast<int>(r) < 20; };
        const auto knownInFirst10 = std::count_if(s.strips.begin(), s.strips.begin() + 10, isKnown);
        EXPECT_GE(knownInFirst10, 3);
        EXPECT_LE(knownInFirst10, 7);
        // Never three first sightings in a row while known ones are left.
        int newInARow = 0;
        std::set<Rhythm> seen;
        for (const Rhythm r : s.strips) {
            newInARow = isKnown(r) || seen.count(r) ? 0 : newInARow + 1;
            seen.insert(r);
            EXPECT_LT(newInARow, 3);
        }
    }
}

TEST(PracticeSchedule, WhatIsDueFromDaysBeforeComesFirstLowestBoxFirst)
{
    // One card per row, each its own rhythm; the session begins on Monday at 09:00 (+08:00).
    const struct {
        int box;
        Moment lastRight;
        bool due;
    } rows[] = {
        {0, later(kMonday, 0, -1), true}, // wrong when last answered, an hour ago
        {1, later(kMonday, 0, -2), false},
        {1, later(kMonday, -1), true},
        {1, {later(kMonday, -1).utcMs + 14 * kHourMs, 480}, true}, // 23:00 last night: another day
        {2, later(kMonday, -1), false},
        {2, later(kMonday, -2), true},
        {3, later(kMonday, -3), false},
        {3, later(kMonday, -4), true},
        {4, later(kMonday, -7), false},
        {4, later(kMonday, -8), true},
        {5, later(kMonday, -15), false},
        {5, later(kMonday, -16), true},
        // 23:30 on Sunday in London is already Monday at 07:30 in China: the student's own clock.
        {1, {later(kMonday, 0, -1).utcMs - 45 * 60'000LL, 0}, true},
    };
    std::vector<PracticeCard> cards;
    std::set<Rhythm> due;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        cards.push_back({rhythm(i), rows[i].box, 4, rows[i].box == 0 ? 2 : 4, rows[i].lastRight, rows[i].lastRight});
        if (rows[i].due)
            due.insert(rhythm(i));
    }
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        PracticeSchedule schedule(cards, kMonday, seed);
        for (std::size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(schedule.dueAtStart(rhythm(i)), rows[i].due) << "row " << i;
        const Session s = practise(schedule, static_cast<int>(due.size()) + 3, kMonday, [](int, Rhythm) { return true; });
        EXPECT_EQ(s.strips[0], rhythm(0)); // box 0 first
        EXPECT_EQ(std::set<Rhythm>(s.strips.begin(), s.strips.begin() + static_cast<long>(due.size())), due);
        // The boxes of the due ones in the order shown: lowest first.
        for (std::size_t k = 1; k < due.size(); ++k)
            EXPECT_LE(rows[static_cast<std::size_t>(s.strips[k - 1])].box, rows[static_cast<std::size_t>(s.strips[k])].box);
    }
}

TEST(PracticeSchedule, SessionsOnLaterDaysBeginWithTheBoxesTheirDaysHaveReached)
{
    // A Monday session of 30 strips, all right, leaves cards in boxes 1 to 3; a later day's
    // session begins with the cards whose box's days have passed, and only those.
    PracticeSchedule monday({}, kMonday, 11);
    practise(monday, 30, kMonday, [](int, Rhythm) { return true; });
    const std::vector<PracticeCard> cards = cardsOf(monday);
    std::set<int> boxes;
    for (const PracticeCard &c : cards)
        boxes.insert(c.box);
    ASSERT_EQ(boxes, (std::set<int>{1, 2, 3}));
    const struct {
        int days;
        int dueUpToBox;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {9, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.days);
        PracticeSchedule later_(cards, later(kMonday, row.days), 12);
        std::set<Rhythm> due;
        for (const PracticeCard &c : cards)
            if (c.box <= row.dueUpToBox)
                due.insert(c.rhythm);
        for (const PracticeCard &c : cards)
            EXPECT_EQ(later_.dueAtStart(c.rhythm), due.count(c.rhythm) == 1);
        const Session s = practise(later_, static_cast<int>(due.size()), later(kMonday, row.days), [](int, Rhythm) { return true; });
        EXPECT_EQ(std::set<Rhythm>(s.strips.begin(), s.strips.end()), due);
    }
}

TEST(PracticeSchedule, TheSameSeedCardsAndAnswersGiveTheSameStrips)
{
    const std::vector<PracticeCard> cards = allIn(2, kMonday, 3);
    const Rule rule = [](int k, Rhythm r) { return (k + static_cast<int>(r)) % 3 != 0; };
    PracticeSchedule a(cards, kMonday, 99), b(cards, kMonday, 99), c(cards, kMonday, 100);
    const Session sa = practise(a, 100, kMonday, rule);
    EXPECT_EQ(sa.strips, practise(b, 100, kMonday, rule).strips);
    EXPECT_NE(sa.strips, practise(c, 100, kMonday, rule).strips);
    EXPECT_EQ(a.cards(), b.cards());
}

TEST(PracticeSchedule, ACardCountsItsAnswersAndFallsBackToBoxZeroWhenWrong)
{
    PracticeSchedule schedule({{Rhythm::AtrialFlutter, 4, 9, 8, later(kMonday, -9), later(kMonday, -9)}}, kMonday, 1);
    ASSERT_EQ(schedule.next(), Rhythm::AtrialFlutter); // the only one due
    const Moment at = later(kMonday, 0, 1);
    PracticeCard card = schedule.answered(Rhythm::AtrialFlutter, true, at);
    EXPECT_EQ(card, (PracticeCard{Rhythm::AtrialFlutter, 5, 10, 9, at, at}));
    EXPECT_EQ(schedule.card(Rhythm::AtrialFlutter), card);
    card = schedule.answered(Rhythm::AtrialFlutter, false, later(at, 0, 1));
    EXPECT_EQ(card.box, 0);
    EXPECT_EQ(card.answered, 11);
    EXPECT_EQ(card.right, 9);
    EXPECT_EQ(card.lastRight, at);
    EXPECT_EQ(card.lastSeen, later(at, 0, 1));
}

} // namespace
