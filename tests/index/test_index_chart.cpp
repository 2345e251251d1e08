// The chart's table against the tree it draws: every line end meets another line or stops near
// the box it leads to, the lines join exactly the groups of the tree, and the rhythm labels hang
// under their groups. A mistyped coordinate breaks one of these, as the last tests show.

#include "index/index_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

struct Chart {
    std::vector<ChartLabel> labels;
    std::vector<ChartLine> lines;

    static Chart fromTables()
    {
        Chart c;
        for (const auto table : {chartRhythmLabels(), chartHeadingLabels()})
            c.labels.insert(c.labels.end(), table.begin(), table.end());
        c.lines.assign(chartLines().begin(), chartLines().end());
        return c;
    }
    ChartLabel &label(std::string_view name)
    {
        return *std::find_if(labels.begin(), labels.end(), [name](const ChartLabel &l) { return l.name == name; });
    }
    ChartLine &line(std::string_view name)
    {
        return *std::find_if(lines.begin(), lines.end(), [name](const ChartLine &l) { return l.name == name; });
    }
};

// The farthest a line may stop short of the box it leads to.
constexpr double kReach = 240;

double distance(TwipPoint p, const TwipRect &box)
{
    const int dx = std::max({box.left - p.x, 0, p.x - (box.left + box.width)});
    const int dy = std::max({box.top - p.y, 0, p.y - (box.top + box.height)});
    return std::hypot(dx, dy);
}

bool liesOn(TwipPoint p, const ChartLine &line)
{
    const auto [x1, x2] = std::minmax(line.from.x, line.to.x);
    const auto [y1, y2] = std::minmax(line.from.y, line.to.y);
    return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2;
}

// What one end of a line meets: the other lines it lies on, or else the nearest box.
struct EndMeets {
    std::vector<std::size_t> lines;
    const ChartLabel *box = nullptr;
    double boxDistance = 0;
};

EndMeets meets(const Chart &chart, std::size_t lineIndex, TwipPoint end)
{
    EndMeets m;
    for (std::size_t j = 0; j < chart.lines.size(); ++j) {
        if (j != lineIndex && liesOn(end, chart.lines[j]))
            m.lines.push_back(j);
    }
    if (!m.lines.empty())
        return m;
    for (const ChartLabel &label : chart.labels) {
        const double d = distance(end, label.place);
        if (!m.box || d < m.boxDistance) {
            m.box = &label;
            m.boxDistance = d;
        }
    }
    return m;
}

// Every end that neither meets a line nor comes within reach of a box.
std::vector<std::string> looseEnds(const Chart &chart)
{
    std::vector<std::string> loose;
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        for (const TwipPoint end : {chart.lines[i].from, chart.lines[i].to}) {
            const EndMeets m = meets(chart, i, end);
            if (m.lines.empty() && m.boxDistance > kReach)
                loose.push_back(std::string(chart.lines[i].name) + " at " + std::to_string(end.x) + "," +
                                std::to_string(end.y));
        }
    }
    return loose;
}

// Each set of lines that meet one another, as the boxes it joins.
std::set<Names> families(const Chart &chart)
{
    const std::size_t n = chart.lines.size();
    std::vector<std::size_t> group(n);
    for (std::size_t i = 0; i < n; ++i)
        group[i] = i;
    const auto root = [&](std::size_t i) {
        while (group[i] != i)
            i = group[i];
        return i;
    };
    std::vector<std::pair<std::size_t, std::string>> boxes;
    for (std::size_t i = 0; i < n; ++i) {
        for (const TwipPoint end : {chart.lines[i].from, chart.lines[i].to}) {
            const EndMeets m = meets(chart, i, end);
            for (const std::size_t j : m.lines)
                group[root(j)] = root(i);
            if (m.lines.empty() && m.boxDistance <= kReach)
                boxes.emplace_back(i, std::string(m.box->name));
        }
    }
    std::map<std::size_t, Names> joined;
    for (std::size_t i = 0; i < n; ++i)
        joined[root(i)];
    for (const auto &[line, box] : boxes)
        joined[root(line)].insert(box);
    std::set<Names> result;
    for (const auto &[r, names] : joined)
        result.insert(names);
    return result;
}

// The tree of the chart: each family is a parent with the boxes its lines lead down to.
const std::set<Names> kTree = {
    {"Label16", "Label33"},                             // 16.正常心电图 — 异常心电图
    {"Label33", "Label34"},                             // 异常心电图 — 总测验
    {"Label33", "Label31", "Label32(0)", "Label28"},    // 异常心电图: 自律性异常, 其它, 传导性异常
    {"Label31", "Label29", "Label30(0)"},               // 自律性异常: 异位心律, 窦性心律
    {"Label29", "Label30(2)", "Label30(3)", "Label30(1)"}, // 异位心律: 室性, 交界性, 房性
    {"Label28", "Label32(4)", "Label32(3)"},            // 传导性异常: 传导过速, 传导阻滞
};

// The groups and the cases under each, top to bottom.
const std::map<std::string, std::vector<int>> kGroups = {
    {"Label30(0)", {15, 14, 13, 12}},        // 窦性心律
    {"Label30(2)", {5, 6, 7, 8, 9, 10}},     // 室性
    {"Label30(3)", {17, 18, 19}},            // 交界性
    {"Label30(1)", {1, 2, 3, 4}},            // 房性
    {"Label32(0)", {11, 26}},                // 其它
    {"Label32(4)", {27}},                    // 传导过速
    {"Label32(3)", {20, 21, 22, 23, 24, 25}}, // 传导阻滞
};

// Every case label hangs under its group: the first one's top border on the group's bottom
// border, the next ones 360 twips apart, each as wide as the group or wider.
std::vector<std::string> misplacedCases(Chart &chart)
{
    std::vector<std::string> wrong;
    for (const auto &[groupName, cases] : kGroups) {
        const TwipRect group = chart.label(groupName).place;
        int top = group.top + group.height - kTwipsPerPixel;
        for (const int n : cases) {
            const TwipRect box = chart.label("Label" + std::to_string(n)).place;
            if (box.top != top || box.left > group.left || box.left + box.width < group.left + group.width)
                wrong.push_back("Label" + std::to_string(n) + " under " + groupName);
            top += 360;
        }
    }
    return wrong;
}

TEST(IndexChart, RhythmLabelsOpenTheCaseTheirCaptionNames)
{
    const auto rhythms = chartRhythmLabels();
    ASSERT_EQ(rhythms.size(), 27u);
    for (std::size_t i = 0; i < rhythms.size(); ++i) {
        const ChartLabel &l = rhythms[i];
        const int n = static_cast<int>(i) + 1;
        SCOPED_TRACE(std::string(l.name));
        EXPECT_EQ(l.name, "Label" + std::to_string(n));
        EXPECT_TRUE(l.caption.starts_with(std::to_string(n) + ".")) << l.caption;
        EXPECT_EQ(l.opens, ChartTarget::caseScreen(n));
        EXPECT_TRUE(l.border);
        EXPECT_EQ(l.text, colors::kBlue);
        EXPECT_EQ(l.place.height, 375);
    }
    const ChartLabel *quiz = chartLabel("Label34");
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->caption, "总测验");
    EXPECT_EQ(quiz->opens, ChartTarget::quiz());
    // The learner's record, in the style of the quiz's box, in the free band along the bottom.
    const ChartLabel *record = chartLabel("Label35");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->caption, "学习记录");
    EXPECT_EQ(record->opens, ChartTarget::record());
    EXPECT_EQ(record->place, (TwipRect{2970, 6195, 1890, 495}));
    EXPECT_EQ(record->font.points, quiz->font.points);
    EXPECT_EQ(record->background, quiz->background);
    EXPECT_EQ(record->text, quiz->text);
    EXPECT_EQ(record->border, quiz->border);
    // Practice, beside the record in the same band and style; nothing else moves for it.
    const ChartLabel *practice = chartLabel("Label36");
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->caption, "练习");
    EXPECT_EQ(practice->opens, ChartTarget::practice());
    EXPECT_EQ(practice->place, (TwipRect{4980, 6195, 1185, 495}));
    EXPECT_EQ(practice->place.top, record->place.top);
    EXPECT_GT(practice->place.left, record->place.left + record->place.width);
    EXPECT_EQ(practice->font.points, quiz->font.points);
    EXPECT_EQ(practice->background, quiz->background);
    EXPECT_EQ(practice->text, quiz->text);
    EXPECT_EQ(practice->border, quiz->border);
    EXPECT_EQ(practice->align, quiz->align);
    const auto overlaps = [](const TwipRect &a, const TwipRect &b) {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
               b.top < a.top + a.height;
    };
    for (const auto table : {chartRhythmLabels(), chartHeadingLabels()}) {
        for (const ChartLabel &l : table) {
            if (l.name != practice->name) {
                EXPECT_FALSE(overlaps(l.place, practice->place)) << l.name;
            }
        }
    }
    int clickable = 0;
    Names names;
    for (const auto table : {chartRhythmLabels(), chartHeadingLabels()}) {
        for (const ChartLabel &l : table) {
            clickable += l.clickable() ? 1 : 0;
            EXPECT_TRUE(names.insert(std::string(l.name)).second) << l.name;
        }
    }
    EXPECT_EQ(clickable, 30);
    EXPECT_EQ(names.size(), 41u);
}

TEST(IndexChart, Line1IsHorizontalAndLine2Vertical)
{
    ASSERT_EQ(chartLines().size(), 22u);
    for (const ChartLine &line : chartLines()) {
        SCOPED_TRACE(std::string(line.name));
        EXPECT_NE(line.from, line.to);
        if (line.name.starts_with("Line1("))
            EXPECT_EQ(line.from.y, line.to.y);
        else if (line.name.starts_with("Line2("))
            EXPECT_EQ(line.from.x, line.to.x);
        else
            ADD_FAILURE() << "neither Line1 nor Line2";
    }
}

TEST(IndexChart, EveryLineEndMeetsALineOrStopsNearItsBox)
{
    const Chart chart = Chart::fromTables();
    EXPECT_EQ(looseEnds(chart), std::vector<std::string>{});
}

TEST(IndexChart, TheLinesJoinTheGroupsOfTheTree)
{
    const Chart chart = Chart::fromTables();
    EXPECT_EQ(families(chart), kTree);

    // Every group, the normal ECG and the quiz are reached from 异常心电图 through the lines.
    Names reached = {"Label33"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Names &family : families(chart)) {
            const bool touches = std::any_of(family.begin(), family.end(), [&](const std::string &n) { return reached.contains(n); });
            for (const std::string &n : family)
                grew = (touches && reached.insert(n).second) || grew;
        }
    }
    Names expected = {"Label16", "Label34"};
    for (const ChartLabel &l : chartHeadingLabels())
        if (l.name != "Label35" && l.name != "Label36") // the record and practice stand apart, joined to nothing
            expected.insert(std::string(l.name));
    EXPECT_EQ(reached, expected);
}

TEST(IndexChart, RhythmLabelsHangUnderTheirGroups)
{
    Chart chart = Chart::fromTables();
    EXPECT_EQ(misplacedCases(chart), std::vector<std::string>{});
    std::set<int> grouped;
    for (const auto &[group, cases] : kGroups)
        grouped.insert(cases.begin(), cases.end());
    EXPECT_EQ(grouped.size(), 26u);
    EXPECT_FALSE(grouped.contains(16)); // the normal ECG stands on its own, joined by the top line
}

// A mistyped coordinate, each caught by one of the checks above.
TEST(IndexChart, AMistypedCoordinateIsCaught)
{
    {
        Chart c = Chart::fromTables();
        c.line("Line2(5)").from.y = 1020; // stops 420 twips short of 传导性异常
        EXPECT_EQ(looseEnds(c), std::vector<std::string>{"Line2(5) at 8520,1020"});
    }
    {
        Chart c = Chart::fromTables();
        c.line("Line2(15)").from.x = c.line("Line2(15)").to.x = 3840; // misses the bar above it
        EXPECT_FALSE(looseEnds(c).empty());
    }
    {
        Chart c = Chart::fromTables();
        // Drawn at 3720 instead of 4560: it runs into the line under 异位心律 and joins two families.
        c.line("Line2(4)").from.x = c.line("Line2(4)").to.x = 3720;
        c.line("Line2(4)").to.y = 2400;
        EXPECT_NE(families(c), kTree);
    }
    {
        Chart c = Chart::fromTables();
        c.label("Label30(1)").place.left = 4560; // 房性 moved off the line that leads to it
        EXPECT_NE(families(c), kTree);
    }
    {
        Chart c = Chart::fromTables();
        c.label("Label8").place.top = 5420;
        EXPECT_EQ(misplacedCases(c), std::vector<std::string>{"Label8 under Label30(2)"});
    }
}

} // namespace
