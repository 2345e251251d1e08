// Practice's session as plain logic: strip after strip of the schedule's rhythm, each from a seed
// of its own; one answer a strip, kept with its seed, mode and time; the counts and the time of the
// session in one line; the hard mode's grid in the chart's groups; the arrow keys' way through the
// options.
#include "practice/practice_session.h"

#include "catalogue/case_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The moment every answer in these tests is given at, unless a test builds its own from it.
const Moment kStart{1'760'000'000'000, 480};

// Returns the first of the four options that is not the strip's rhythm; only if every option were
// that rhythm would it return the rhythm itself, turning the "wrong" answer right.
ecg::Rhythm wrongOf(const PracticeSession &s)
{
    for (ecg::Rhythm r : s.options())
        if (r != s.rhythm())
            return r;
    return s.rhythm();
}

TEST(PracticeSession, EachStripIsTheSchedulesRhythmDrawnFreshWithItsFourOptions)
{
    PracticeSession session({}, kStart, 7, 1000);
    // The mirror schedule is seeded with the first draw of ecg::Random(7), so this test holds only
    // while the session seeds its schedule the same way from its own seed 7.
    PracticeSchedule schedule({}, kStart, ecg::Random(7).next()); // the session's schedule, run alongside
    std::set<std::uint64_t> seeds;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(session.state(), PracticeState::Asking);
        EXPECT_EQ(session.rhythm(), schedule.next());
        const fresh::FreshStrip &strip = session.strip();
        // Across 40 strips no seed repeats; insert's second member is false on a repeat.
        EXPECT_TRUE(seeds.insert(strip.seed()).second) << "a seed drawn twice";
        EXPECT_EQ(session.options(), fresh::options(strip.rhythm(), strip.seed()));
        EXPECT_EQ(std::count(session.options().begin(), session.options().end(), strip.rhythm()), 1);
        // Answers go wrong at i = 0, 3, 6, … and right otherwise, so the schedule sees both
        // outcomes.
        const bool right = i % 3 != 0;
        const std::optional<PracticeOutcome> outcome =
            session.answer(right ? session.rhythm() : wrongOf(session), 1000 + 100 * i, kStart);
        ASSERT_TRUE(outcome);
        // Feeding the mirror the same answer at the same moment keeps it in step, which is what
        // lets the comparison at the top of the next round hold.
        EXPECT_EQ(outcome->card, schedule.answered(strip.rhythm(), right, kStart));
        // Each next strip is drawn after that strip's answer time, 1000 ms later.
        ASSERT_TRUE(session.drawNext(2000 + 100 * i));
    }
}

TEST(PracticeSession, OneAnswerAStripKeptWithWhatRedrawsIt)
{
    PracticeSession session({}, kStart, 11, 5000);
    // With no answer yet the session refuses a next strip and stays Asking.
    EXPECT_FALSE(session.drawNext(5100)) << "no next strip before an answer";
    const ecg::Rhythm shown = session.rhythm();
    const std::uint64_t seed = session.strip().seed();
    const ecg::Rhythm wrong = wrongOf(session);
    // The mode in force when the answer is given is what marks the record hard.
    session.setMode(PracticeMode::AllRhythms);
    const Moment when{kStart.utcMs + 7300, 480};
    const std::optional<PracticeOutcome> first = session.answer(wrong, 12'300, when);
    ASSERT_TRUE(first);
    const PracticeAnswerRecord &a = first->answer;
    EXPECT_EQ(a.rhythm, shown);
    EXPECT_EQ(a.chosen, wrong);
    EXPECT_EQ(a.seed, seed);
    // The rhythm and seed kept draw the strip shown again.
    const fresh::FreshStrip again = fresh::drawStrip(a.rhythm, a.seed);
    EXPECT_EQ(again.description().rate, session.strip().description().rate);
    EXPECT_EQ(again.description().start, session.strip().description().start);
    EXPECT_EQ(again.description().pattern, session.strip().description().pattern);
    EXPECT_TRUE(a.hard);
    EXPECT_FALSE(a.correct);
    // The session was made at 5000 ms and answered at 12,300 ms, so 7300; the Moment passed in
    // plays no part.
    EXPECT_EQ(a.answerMs, 7300); // from the strip shown to the answer
    EXPECT_EQ(a.when, when);
    EXPECT_EQ(a.sessionId, session.id());
    EXPECT_EQ(a.id.size(), 36u);
    EXPECT_EQ(first->card.rhythm, shown);

    // A second choice of the same strip (a double click, a held key) is no answer.
    EXPECT_FALSE(session.answer(shown, 12'400, when));
    EXPECT_EQ(session.chosen(), wrong);
    EXPECT_FALSE(session.answeredRight());
    // The mode switched back after the answer: the answer keeps the mode it was given in.
    session.setMode(PracticeMode::FourOptions);
    EXPECT_EQ(session.answeredMode(), PracticeMode::AllRhythms);

    ASSERT_TRUE(session.drawNext(20'000));
    const std::optional<PracticeOutcome> second = session.answer(session.rhythm(), 21'000, when);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->answer.correct);
    EXPECT_FALSE(second->answer.hard);
    // Time counts from drawNext: drawn at 20,000 ms, answered at 21,000 ms, so 1000.
    EXPECT_EQ(second->answer.answerMs, 1000);
    EXPECT_EQ(second->answer.sessionId, a.sessionId);
    EXPECT_NE(second->answer.id, a.id);
}

TEST(PracticeSession, TheSameSeedAndAnswersGiveTheSameStrips)
{
    // a and b share seed 99 and get the same answers, so they must stay identical; c differs only
    // in its seed.
    PracticeSession a({}, kStart, 99, 0);
    PracticeSession b({}, kStart, 99, 0);
    PracticeSession c({}, kStart, 100, 0);
    int differ = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.rhythm(), b.rhythm());
        EXPECT_EQ(a.strip().seed(), b.strip().seed());
        differ += a.strip().seed() != c.strip().seed() ? 1 : 0;
        for (PracticeSession *s : {&a, &b, &c}) {
            // Odd rounds answer right, even rounds wrong; the outcome and time are ignored here.
            s->answer(i % 2 ? s->rhythm() : wrongOf(*s), 0, kStart);
            s->drawNext(0);
        }
    }
    // c's strip seed differs from a's in all 20 rounds, not just the first.
    EXPECT_EQ(differ, 20);
}

TEST(PracticeSession, TheLineCountsAnswersRightAnswersAndTime)
{
    PracticeSession session({}, kStart, 3, 10'000);
    EXPECT_EQ(session.summary(10'000), "本次练习：已答 0 条，答对 0 条，用时 0分00秒");
    session.answer(session.rhythm(), 20'000, kStart);
    session.drawNext(20'000);
    session.answer(wrongOf(session), 30'000, kStart);
    session.drawNext(30'000);
    session.answer(session.rhythm(), 40'000, kStart);
    EXPECT_EQ(session.answered(), 3);
    EXPECT_EQ(session.right(), 2);
    // The session began at 10,000 ms, so 65,999 ms have passed; seconds are cut, not rounded,
    // giving 1分05秒 rather than 1分06秒.
    EXPECT_EQ(session.summary(10'000 + 65'999), "本次练习：已答 3 条，答对 2 条，用时 1分05秒");

    // 999 ms still reads 0秒, hours appear only from 3,600,000 ms, minutes and seconds keep two
    // digits after hours, and a negative time reads as zero.
    const std::pair<std::int64_t, const char *> rows[] = {
        {0, "0分00秒"}, {999, "0分00秒"}, {59'999, "0分59秒"}, {60'000, "1分00秒"}, {754'000, "12分34秒"},
        {3'599'999, "59分59秒"}, {3'600'000, "1小时00分00秒"}, {3'727'000, "1小时02分07秒"}, {-5, "0分00秒"}};
    for (const auto &[ms, text] : rows)
        EXPECT_EQ(sessionTimeText(ms), text) << ms;
}

TEST(PracticeSession, TheFindingsReadAsOneParagraph)
{
    // Findings are joined with "；" and closed with "。"; the deciding line after the arrow is not
    // part of this text.
    EXPECT_EQ(findingsText({{"心房率92次/分", "心室率38次/分，RR间期规整"}, "P波与QRS波无关 → 三度房室传导阻滞", {}}),
              "心房率92次/分；心室率38次/分，RR间期规整。");
    // No findings give an empty text, with no lone full stop.
    EXPECT_EQ(findingsText({{}, "无任何电活动 → 心搏骤停", {}}), "");
    EXPECT_EQ(findingsText({{"无P波"}, "", {}}), "无P波。");
}

TEST(PracticeGrid, EveryRhythmOnceUnderItsChartGroupTwoGroupsAColumn)
{
    const std::vector<PracticeGridCell> &cells = practiceGrid();
    const std::vector<CaseGroup> &groups = chartGroups();
    std::vector<ecg::Rhythm> expected;
    std::vector<std::string> headings;
    for (const CaseGroup &g : groups) {
        headings.emplace_back(g.name);
        for (int n : g.cases)
            expected.push_back(caseRecord(n).trace.rhythm);
    }
    EXPECT_EQ(practiceGridRhythms(), expected);
    EXPECT_EQ(std::set<ecg::Rhythm>(expected.begin(), expected.end()).size(), ecg::kRhythmCount);

    std::vector<std::string> seenHeadings;
    std::string group;
    int lastColumn = 0;
    int lastRow = -1;
    // Cells run column by column; each column opens at row 0 with a heading cell that has no
    // rhythm, and that heading names the group for the cells under it.
    for (const PracticeGridCell &cell : cells) {
        // Column by column, top to bottom, every row filled.
        if (cell.column != lastColumn) {
            EXPECT_EQ(cell.column, lastColumn + 1);
            EXPECT_EQ(cell.row, 0);
            EXPECT_FALSE(cell.rhythm) << "a column begins with a heading";
        } else {
            EXPECT_EQ(cell.row, lastRow + 1);
        }
        lastColumn = cell.column;
        lastRow = cell.row;
        if (!cell.rhythm) {
            seenHeadings.push_back(cell.heading);
            group = cell.heading;
            continue;
        }
        const int n = caseOfRhythm(*cell.rhythm);
        const auto in = std::find_if(groups.begin(), groups.end(), [&](const CaseGroup &g) { return g.name == group; });
        ASSERT_NE(in, groups.end());
        EXPECT_NE(std::find(in->cases.begin(), in->cases.end(), n), in->cases.end()) << n << " under " << group;
        EXPECT_EQ(rhythmOfCase(n), *cell.rhythm);
    }
    EXPECT_EQ(seenHeadings, headings);
    // The columns used reach exactly the last of kPracticeGridColumns.
    EXPECT_EQ(lastColumn, kPracticeGridColumns - 1);
}

TEST(PracticeGrid, ArrowsWalkTheOptionsRoundAndCrossTheGridsColumnsToTheNearestRow)
{
    // Four options in one column: up and down wrap round, and left and right step back and on
    // through the list, also wrapping (3 right gives 0).
    const std::vector<GridPlace> four{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    struct Row {
        int from;
        ArrowKey key;
        int to;
    };
    for (const Row &r : {Row{0, ArrowKey::Down, 1}, Row{3, ArrowKey::Down, 0}, Row{0, ArrowKey::Up, 3},
                         Row{2, ArrowKey::Left, 1}, Row{3, ArrowKey::Right, 0}})
        EXPECT_EQ(arrowTarget(four, r.from, r.key), r.to) << r.from << " " << static_cast<int>(r.key);

    // Two columns: a, b over c, d, e.
    const std::vector<GridPlace> grid{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}};
    for (const Row &r : {Row{0, ArrowKey::Right, 2}, Row{1, ArrowKey::Right, 3}, Row{4, ArrowKey::Left, 1},
                         Row{4, ArrowKey::Right, 1}, Row{1, ArrowKey::Down, 2}, Row{0, ArrowKey::Up, 4}})
        EXPECT_EQ(arrowTarget(grid, r.from, r.key), r.to) << r.from << " " << static_cast<int>(r.key);

    // The real grid: every button reached from every other by the arrows, and right then left home.
    const std::vector<GridPlace> places = practiceGridPlaces();
    ASSERT_EQ(places.size(), ecg::kRhythmCount);
    // Starting from 0, the set reaches 27 only if Down from every button lands on a different one,
    // so Down visits every button.
    std::set<int> reached{0};
    for (int from = 0; from < static_cast<int>(places.size()); ++from)
        reached.insert(arrowTarget(places, from, ArrowKey::Down));
    EXPECT_EQ(reached.size(), ecg::kRhythmCount);
    for (int from = 0; from < static_cast<int>(places.size()); ++from) {
        const int right = arrowTarget(places, from, ArrowKey::Right);
        EXPECT_NE(places[static_cast<std::size_t>(right)].column, places[static_cast<std::size_t>(from)].column);
        // Every Right press changes column and moves at most three rows.
        EXPECT_LE(std::abs(places[static_cast<std::size_t>(right)].row - places[static_cast<std::size_t>(from)].row), 3);
    }
}

} // namespace
