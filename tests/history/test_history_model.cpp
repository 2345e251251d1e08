// The learner history's plain parts: the CSV's cells, header and rows, the bands of the bars, the
// moments as ISO 8601, identifiers, the rhythm groups against the case index chart, and the
// command line.
#include "catalogue/case_catalogue.h"
#include "history/command_line.h"
#include "history/history_model.h"
#include "index/index_chart.h"
#include "quizbank/question_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

// Each row is an input cell and the exact text csvCell must give back. A first character of =, +,
// -, @ or tab gets a leading apostrophe. A comma, quote or newline anywhere wraps the cell in
// double quotes, with inner quotes doubled. The HYPERLINK row gets both, apostrophe first and
// quoting around it. An empty cell stays empty.
TEST(HistoryCsv, CellsThatASpreadsheetWouldRunOrSplitAreWrittenAsText)
{
    const struct {
        const char *in, *out;
    } rows[] = {
        {"室性早搏", "室性早搏"},
        {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
        {"two\nlines", "\"two\nlines\""},
        {"1-2", "1-2"}, // only a first character counts
        {"", ""},
    };
    // The input is streamed on failure so the failing row is named.
    for (const auto &row : rows)
        EXPECT_EQ(csvCell(row.in), row.out) << row.in;
}

TEST(HistoryCsv, HeaderHasTheByteOrderMarkAndTheColumnsAndARowReadsInChinese)
{
    // The header starts with the UTF-8 byte order mark, has eleven columns and ends in CRLF, as
    // every row does.
    EXPECT_EQ(csvHeader(), "\xEF\xBB\xBFid,when,kind,run,question,case,rhythm,chosen,right,correct,answer_ms\r\n");
    const int q = 7;
    const QuizQuestion &question = quizQuestion(q);
    // Any right option from 1 to 4 maps to a different option from 1 to 4, so the answer is surely
    // wrong: right 4 gives 1, right 2 gives 3.
    const int wrong = question.right % 4 + 1;
    // The fields in order are answer id, run id, ordinal 3, question q, case 5, chosen, right,
    // correct false, 1234 ms to answer, and the moment as UTC milliseconds with an offset of 480
    // minutes.
    const AnswerRecord a{"11111111-2222-4333-8444-555555555555", "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", 3, q, 5, wrong,
                         question.right, false, 1234, {1709618829000, 480}};
    const std::string row = csvRow(a);
    // The id is 36 characters, so its comma is at index 36. Searching from 37 finds the comma
    // after the time, and the prefix is the id plus the time with offset 480 printed as +08:00.
    EXPECT_EQ(row.substr(0, row.find(",", 37)), "11111111-2222-4333-8444-555555555555,2024-03-05T14:07:09+08:00");
    // Kind, run, question 7, case 5 and case 5's rhythm name stand next to each other in this
    // order.
    EXPECT_NE(row.find(",quiz,aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee,7,5,室性早搏,"), std::string::npos) << row;
    // The right option's caption may start with spaces. Only the part from its first non-space
    // character has to appear in the row.
    EXPECT_NE(row.find(std::string(question.rightCaption().substr(question.rightCaption().find_first_not_of(' ')))),
              std::string::npos);
    // The last 9 characters are the correct flag 0, the 1234 ms and the CRLF.
    EXPECT_EQ(row.substr(row.size() - 9), ",0,1234\r\n");
}

TEST(HistoryMoments, IsoTextCarriesTheLocalOffset)
{
    EXPECT_EQ(isoText({0, 0}), "1970-01-01T00:00:00+00:00");
    // The trailing 999 milliseconds are dropped, not rounded up to the next second.
    EXPECT_EQ(isoText({1709618829999, 480}), "2024-03-05T14:07:09+08:00");
    // A negative offset of 330 minutes prints as -05:30, with the local clock that far behind UTC.
    EXPECT_EQ(isoText({1709618829000, -330}), "2024-03-05T00:37:09-05:30");
    // One millisecond before zero prints the second before, so milliseconds are floored toward
    // earlier time rather than cut toward zero.
    EXPECT_EQ(isoText({-1, 0}), "1969-12-31T23:59:59+00:00");
    // dayText gives month and day on the local clock at the moment's own offset.
    EXPECT_EQ(dayText({1709618829000, 480}), "03-05");
    const Moment now = momentNow();
    // Only sanity bounds on the live clock: a plausible UTC time and an offset within the fourteen
    // hours either side that local time can take.
    EXPECT_GT(now.utcMs, 1600000000000LL);
    EXPECT_LE(std::abs(now.offsetMinutes), 14 * 60);
}

TEST(HistoryIds, UuidsAreVersionFourAndDoNotRepeat)
{
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = randomUuid();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // A thousand draws with no repeat.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(HistoryBars, BandsMeetAtEightyAndFiftyPercent)
{
    const struct {
        int answered, right;
        ShareBand band;
        const char *text;
    } rows[] = {
        {0, 0, ShareBand::Unseen, "未做"}, {5, 4, ShareBand::Good, "4/5 80%"},     {5, 5, ShareBand::Good, "5/5 100%"},
        {1000, 799, ShareBand::Fair, "799/1000 80%"}, {2, 1, ShareBand::Fair, "1/2 50%"},
        {1000, 499, ShareBand::Poor, "499/1000 50%"}, {3, 0, ShareBand::Poor, "0/3 0%"},
    };
    // Each row is a tally, the band it falls in, and the text of its bar.
    for (const auto &row : rows) {
        const CaseTally t{row.answered, row.right};
        // The band compares the exact share. 799/1000 is Fair although its text shows 80%, and
        // 499/1000 is Poor although it shows 50%, so the text rounds and the band does not.
        EXPECT_EQ(shareBand(t), row.band) << row.right << "/" << row.answered;
        EXPECT_EQ(tallyText(t), row.text);
    }
    // 19 right of 25 is 76 percent.
    EXPECT_EQ(quizTotal(19, 25), 76);
    // The grade changes at 20 right: 19 is BAD and 20 is GOOD.
    EXPECT_EQ(gradeOf(19), "BAD");
    EXPECT_EQ(gradeOf(20), "GOOD");
    EXPECT_EQ(gradeOf(25), "BEST");
}

// Each rhythm once, under the heading it hangs from on the chart, in the chart's order within it.
TEST(HistoryBars, GroupsHoldEveryRhythmOnceInTheChartsOrder)
{
    std::vector<int> all;
    for (const CaseGroup &g : chartGroups()) {
        // Starting at -1 lets the first label of each group pass the order check.
        int lastTop = -1;
        for (int n : g.cases) {
            all.push_back(n);
            // A case's label on the chart is found by the name Label followed by its number.
            const ChartLabel *label = chartLabel("Label" + std::to_string(n));
            ASSERT_NE(label, nullptr);
            // Within a group, each label's top must not be above the one before, so a group reads
            // down the chart.
            EXPECT_GE(label->place.top, lastTop) << "case " << n << " in " << g.name;
            lastTop = label->place.top;
        }
        // This finds the heading label whose caption is the group's name. A group with no such
        // heading skips the below-heading check.
        if (const ChartLabel *heading = [&]() -> const ChartLabel * {
                for (const ChartLabel &h : chartHeadingLabels())
                    if (h.caption == g.name)
                        return &h;
                return nullptr;
            }()) {
            for (int n : g.cases) // a group's rhythms stand below its heading
                EXPECT_GT(chartLabel("Label" + std::to_string(n))->place.top, heading->place.top) << n;
        }
    }
    // Sorted, the collected numbers must be exactly 1 to kCaseCount, so no case is missing or in
    // two groups.
    std::sort(all.begin(), all.end());
    std::vector<int> expected(kCaseCount);
    for (int n = 1; n <= kCaseCount; ++n)
        expected[static_cast<std::size_t>(n - 1)] = n;
    EXPECT_EQ(all, expected);
    EXPECT_EQ(rhythmName(5), "室性早搏");
    EXPECT_EQ(rhythmName(23), "三度房室传导阻滞");
}

TEST(CommandLineTest, OneConventionForEveryOption)
{
    using A = CommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::string file, problem;
    } rows[] = {
        {{}, A::Start, "", ""},
        {{"-platform", "offscreen"}, A::Start, "", ""},
        {{"--style=fusion", "-reverse"}, A::Start, "", ""},
        {{"--help"}, A::Help, "", ""},
        {{"--help", "--export-history"}, A::Help, "", ""},
        {{"--export-history", "--help"}, A::BadUsage, "", "--export-history needs a file name"},
        {{"--export-history", "out.csv"}, A::ExportHistory, "out.csv", ""},
        {{"--export-history=学习记录.csv"}, A::ExportHistory, "学习记录.csv", ""},
        {{"--export-history"}, A::BadUsage, "", "--export-history needs a file name"},
        {{"--export-history="}, A::BadUsage, "", "--export-history needs a file name"},
        {{"--export-history", "a.csv", "--export-history", "b.csv"}, A::BadUsage, "", "--export-history given twice"},
        {{"--print-casebook", "book.pdf"}, A::PrintCasebook, "book.pdf", ""},
        {{"--print-casebook", "a.pdf", "--export-history", "b.csv"}, A::BadUsage, "", "--export-history stands alone"},
        {{"--frobnicate"}, A::BadUsage, "", "unknown option --frobnicate"},
        {{"file.csv"}, A::BadUsage, "", "unexpected argument file.csv"},
    };
    // Each row gives the argument list, the action expected, the file name and the problem text.
    // Options the program does not own, such as -platform, still mean Start.
    for (const auto &row : rows) {
        const CommandLine line = parseCommandLine(row.args);
        EXPECT_EQ(line.action, row.action) << testing::PrintToString(row.args);
        EXPECT_EQ(line.file, row.file);
        EXPECT_EQ(line.problem, row.problem);
    }
    const std::string usage = usageText("quorvel");
    // rfind from position 0 returns 0 only when the text starts with the usage line.
    EXPECT_EQ(usage.rfind("Usage: quorvel [OPTION]\n", 0), 0u);
    EXPECT_NE(usage.find("--export-history FILE.csv"), std::string::npos);
    EXPECT_NE(usage.find("--print-casebook FILE.pdf"), std::string::npos);
}

// --print-worksheet and the three options that go with it; a wrong value is bad usage, naming it.
TEST(CommandLineTest, TheWorksheetsOptions)
{
    using A = CommandLine::Action;
    // The strips count is 12 whenever --strips is not given, and the seed stays empty unless
    // --seed is given. In the third row, the case list 27,1-2,2 keeps the given order and drops
    // the repeated 2.
    const struct {
        std::vector<std::string> args;
        A action;
        int strips;
        std::optional<std::uint64_t> seed;
        std::vector<int> cases;
        std::string problem;
    } rows[] = {
        {{"--print-worksheet", "s.pdf"}, A::PrintWorksheet, 12, std::nullopt, {}, ""},
        {{"--print-worksheet=s.pdf", "--strips", "60", "--seed=18446744073709551615", "--cases", "3,4,20-23"},
         A::PrintWorksheet, 60, 18446744073709551615ull, {3, 4, 20, 21, 22, 23}, ""},
        {{"--cases", "27,1-2,2", "--strips=1", "--print-worksheet", "s.pdf", "--seed", "0"},
         A::PrintWorksheet, 1, 0, {27, 1, 2}, ""},
        {{"--print-worksheet", "s.pdf", "--strips", "0"}, A::BadUsage, 12, std::nullopt, {},
         "--strips takes a number from 1 to 60, not \"0\""},
        {{"--print-worksheet", "s.pdf", "--strips", "61"}, A::BadUsage, 12, std::nullopt, {},
         "--strips takes a number from 1 to 60, not \"61\""},
        {{"--print-worksheet", "s.pdf", "--strips", "12x"}, A::BadUsage, 12, std::nullopt, {},
         "--strips takes a number from 1 to 60, not \"12x\""},
        {{"--print-worksheet", "s.pdf", "--seed", "-1"}, A::BadUsage, 12, std::nullopt, {},
         "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{"--print-worksheet", "s.pdf", "--seed", "18446744073709551616"}, A::BadUsage, 12, std::nullopt, {},
         "--seed takes a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
        {{"--print-worksheet", "s.pdf", "--strips"}, A::BadUsage, 12, std::nullopt, {}, "--strips needs a value"},
        {{"--print-worksheet", "s.pdf", "--seed", "1", "--seed", "2"}, A::BadUsage, 12, std::nullopt, {},
         "--seed given twice"},
        {{"--print-casebook", "b.pdf", "--strips", "3"}, A::BadUsage, 12, std::nullopt, {},
         "--strips goes with --print-worksheet"},
        {{"--seed", "3"}, A::BadUsage, 12, std::nullopt, {}, "--seed goes with --print-worksheet"},
        {{"--print-worksheet", "--strips", "3"}, A::BadUsage, 12, std::nullopt, {}, "--print-worksheet needs a file name"},
    };
    // The file, strips, seed and cases are only checked where the row expects PrintWorksheet,
    // since bad usage leaves them at their defaults.
    for (const auto &row : rows) {
        const CommandLine line = parseCommandLine(row.args);
        EXPECT_EQ(line.action, row.action) << testing::PrintToString(row.args);
        EXPECT_EQ(line.problem, row.problem) << testing::PrintToString(row.args);
        if (row.action == A::PrintWorksheet) {
            EXPECT_EQ(line.file, "s.pdf");
            EXPECT_EQ(line.strips, row.strips);
            EXPECT_EQ(line.seed, row.seed);
            EXPECT_EQ(line.cases, row.cases);
        }
    }
    // the case lists: numbers of the chart and ranges from low to high, nothing else
    for (const char *bad : {"", "0", "28", "5-3", "3,,4", "3,", "-4", "1-", "a", "3 4", "1-2-3"})
        EXPECT_FALSE(parseCaseList(bad).has_value()) << bad;
    // The widest range names every case, 1 to 27.
    EXPECT_EQ(parseCaseList("1-27")->size(), 27u);
    EXPECT_EQ(parseCaseList("7"), std::vector<int>{7});
    EXPECT_NE(usageText("quorvel").find("--print-worksheet FILE.pdf"), std::string::npos);
}

} // namespace

namespace {

// The history names a rhythm by the case that teaches it, not by the program's list of rhythms.
TEST(HistoryRhythmNumbers, EachRhythmHasItsCaseNumberAndBack)
{
    std::set<int> numbers;
    // Every rhythm must map to a case number and back to itself.
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i) {
        const auto r = static_cast<ecg::Rhythm>(i);
        const int n = rhythmNumber(r);
        EXPECT_EQ(rhythmOfNumber(n), r);
        numbers.insert(n);
    }
    // No two rhythms share a case number.
    EXPECT_EQ(numbers.size(), ecg::kRhythmCount);
    // The numbers run from 1 up to 27.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 27);
    EXPECT_EQ(rhythmNumber(ecg::Rhythm::AtrialFlutter), 3);
    // Numbers outside 1 to 27 give no rhythm.
    EXPECT_FALSE(rhythmOfNumber(0));
    EXPECT_FALSE(rhythmOfNumber(28));
}

} // namespace
