/*
 * Holds the case index chart as compile-time tables: 27 rhythm labels, 14 headings and boxes, and
 * 22 lines, each with its name, its place in twips, its font and colours, and where a click leads.
 * Two constexpr helpers fill in the style shared by the rhythm labels and by the headings. Static
 * assertions check the table sizes and that the rhythm rows run in case order. Functions return
 * spans over the tables and find a label by its name.
 */
#include "index/index_chart.h"

#include <array>

namespace {

using enum ChartAlign;

constexpr std::string_view kSongti = "宋体";

// All 27 share: blue text on the light green, a single border, 宋体 15.75 pt, the pointing hand.
constexpr ChartLabel rhythm(std::string_view name, std::string_view caption, TwipRect place, ChartAlign align,
                            int caseNumber)
{
    // The rhythm labels always have a border and a case target, which makes clickable() true, so
    // the screen gives each of them a click handler.
    return {name, caption, place, true, align, {kSongti, 15.75, false}, colors::kCaseGreen, colors::kBlue,
            ChartTarget::caseScreen(caseNumber)};
}

// Headings are not clickable: 宋体 14.25 pt bold, red on the window's light green.
constexpr ChartLabel heading(std::string_view name, std::string_view caption, TwipRect place, bool border,
                             ChartAlign align)
{
    // A target of nothing makes clickable() false, so the screen builds these as plain labels with
    // no handler.
    return {name, caption, place, border, align, {kSongti, 14.25, true}, colors::kCaseGreen, colors::kRed,
            ChartTarget::nothing()};
}

// Named flags, so that the headings table's border column reads as a word rather than true or
// false.
constexpr bool kBorder = true;
constexpr bool kNoBorder = false;

//                  label       caption                 left  top   width  height  alignment  opens case
constexpr std::array kRhythmLabels = {
    rhythm("Label1",  "1.阵发性房速",          {3240, 4680, 2535, 375}, Left,   1),
    rhythm("Label2",  "2.房性早搏",            {3240, 5040, 2535, 375}, Left,   2),
    rhythm("Label3",  "3.心房扑动",            {3240, 5400, 2535, 375}, Left,   3),
    rhythm("Label4",  "4.心房颤动",            {3240, 5760, 2535, 375}, Left,   4),
    rhythm("Label5",  "5.室性早搏",            { 120, 4320, 2775, 375}, Left,   5),
    rhythm("Label6",  "6.多源性室性早搏",      { 120, 4680, 2775, 375}, Left,   6),
    rhythm("Label7",  "7.室性早搏二联律",      { 120, 5040, 2775, 375}, Left,   7),
    rhythm("Label8",  "8.室性早搏三联律",      { 120, 5400, 2775, 375}, Left,   8),
    rhythm("Label9",  "9.室性心动过速",        { 120, 5760, 2775, 375}, Left,   9),
    rhythm("Label10", "10.心室颤动",           { 120, 6120, 2775, 375}, Left,  10),
    rhythm("Label11", "11.心搏骤停",           {4800, 1320, 2775, 375}, Left,  11),
    rhythm("Label12", "12.窦性停搏",           {3960, 3720, 2535, 375}, Left,  12),
    rhythm("Label13", "13.窦性心律不齐",       {3960, 3360, 2535, 375}, Left,  13),
    rhythm("Label14", "14.窦性心动过速",       {3960, 3000, 2535, 375}, Left,  14),
    rhythm("Label15", "15.窦性心动过缓",       {3960, 2640, 2535, 375}, Left,  15),
    rhythm("Label16", "16.正常心电图",         { 120,  240, 2655, 375}, Left,  16),
    rhythm("Label17", "17.交界性早搏",         { 840, 2760, 2775, 375}, Left,  17),
    rhythm("Label18", "18.交界性心律",         { 840, 3120, 2775, 375}, Left,  18),
    rhythm("Label19", "19.交界性心动过速",     { 840, 3480, 2775, 375}, Left,  19),
    rhythm("Label20", "20.一度房室传导阻滞",   {6240, 4200, 3135, 375}, Left,  20),
    rhythm("Label21", "21.二度房室(Ⅰ型)",     {6240, 4560, 3135, 375}, Left,  21),
    rhythm("Label22", "22.二度房室(Ⅱ型)",     {6240, 4920, 3135, 375}, Left,  22),
    rhythm("Label23", "23.三度房室传导阻滞",   {6240, 5280, 3135, 375}, Left,  23),
    rhythm("Label24", "24.右束支传导阻滞",     {6240, 5640, 3135, 375}, Left,  24),
    rhythm("Label25", "25.左束支传导阻滞",     {6240, 6000, 3135, 375}, Left,  25),
    rhythm("Label26", "26.无搏动心电",         {4800, 1680, 2775, 375}, Left,  26),
    rhythm("Label27", "27.预激综合症",         {6600, 3000, 2295, 375}, Centre, 27),
};

//                  label          caption        left  top   width  height  border     alignment
constexpr std::array kHeadingLabels = {
    // The quiz box: pink, black text (the system's button-text colour), 宋体 21.75 pt, the pointing hand.
    ChartLabel{"Label34", "总测验", {7080, 120, 2295, 495}, kBorder, Centre, {kSongti, 21.75, false},
               0x00FF80FF, qbColor(0), ChartTarget::quiz()},
    // The learner's record, in the style of "总测验", in the chart's free band along the bottom.
    ChartLabel{"Label35", "学习记录", {2970, 6195, 1890, 495}, kBorder, Centre, {kSongti, 21.75, false},
               0x00FF80FF, qbColor(0), ChartTarget::record()},
    // Practice, beside it in the same band and the same style.
    ChartLabel{"Label36", "练习", {4980, 6195, 1185, 495}, kBorder, Centre, {kSongti, 21.75, false},
               0x00FF80FF, qbColor(0), ChartTarget::practice()},
    heading("Label33",    "异常心电图", {5040,  240, 1575, 255}, kNoBorder, Left),   // abnormal ECG
    heading("Label31",    "自律性异常", {2040,  960, 1695, 255}, kNoBorder, Left),   // disorders of automaticity
    heading("Label32(0)", "其它",       {4920,  960, 2535, 375}, kBorder,   Centre), // others
    heading("Label28",    "传导性异常", {7920, 1440, 2295, 375}, kNoBorder, Left),   // disorders of conduction
    heading("Label29",    "异位心律",   { 840, 1680, 1335, 255}, kNoBorder, Left),   // ectopic rhythms
    heading("Label30(0)", "窦性心律",   {4080, 2280, 2295, 375}, kBorder,   Centre), // sinus rhythms
    heading("Label30(3)", "交界性",     { 960, 2400, 2535, 375}, kBorder,   Centre), // junctional
    heading("Label30(2)", "室性",       { 240, 3960, 2535, 375}, kBorder,   Centre), // ventricular
    heading("Label30(1)", "房性",       {3360, 4320, 2295, 375}, kBorder,   Centre), // atrial
    heading("Label32(4)", "传导过速",   {6720, 2640, 2055, 375}, kBorder,   Centre), // accelerated conduction
    heading("Label32(3)", "传导阻滞",   {6960, 3840, 2175, 375}, kBorder,   Centre), // conduction block
};

//                    line         from          to
constexpr std::array kLines = {
    ChartLine{"Line1(0)",  {1200,  120}, {5760,  120}},
    ChartLine{"Line1(1)",  {6600,  360}, {7080,  360}},
    ChartLine{"Line1(3)",  { 600, 2160}, {3720, 2160}},
    ChartLine{"Line1(4)",  {7080, 2280}, {9000, 2280}},
    ChartLine{"Line1(5)",  {1560, 1440}, {4560, 1440}},
    ChartLine{"Line1(6)",  {2520,  720}, {8520,  720}},
    ChartLine{"Line2(0)",  {5760,  120}, {5760,  240}},
    ChartLine{"Line2(1)",  {7080, 2280}, {7080, 2520}},
    ChartLine{"Line2(2)",  {8520, 1800}, {8520, 2280}},
    ChartLine{"Line2(3)",  {1560, 1440}, {1560, 1560}},
    ChartLine{"Line2(4)",  {4560, 1440}, {4560, 2160}},
    ChartLine{"Line2(5)",  {8520, 1200}, {8520,  720}},
    ChartLine{"Line2(6)",  {2520,  720}, {2520,  840}},
    ChartLine{"Line2(7)",  {5760,  720}, {5760,  840}},
    ChartLine{"Line2(8)",  {5760,  600}, {5760,  720}},
    ChartLine{"Line2(9)",  {1200,  120}, {1200,  240}},
    ChartLine{"Line2(10)", {1560, 2040}, {1560, 2160}},
    ChartLine{"Line2(11)", {9000, 2280}, {9000, 3840}},
    ChartLine{"Line2(12)", {2520, 1320}, {2520, 1440}},
    ChartLine{"Line2(13)", {2280, 2160}, {2280, 2400}},
    ChartLine{"Line2(14)", { 600, 2160}, { 600, 3960}},
    ChartLine{"Line2(15)", {3720, 2160}, {3720, 4320}},
};

// These counts are fixed at compile time. Adding or removing a row means changing the matching
// count here, and the sizes stated in the header with it.
static_assert(kRhythmLabels.size() == 27);
static_assert(kHeadingLabels.size() == 14);
static_assert(kLines.size() == 22);

// Label N opens case N, in order, as the screen's tab order relies on.
consteval bool rhythmLabelsInCaseOrder()
{
    // Uses the defaulted equality of ChartTarget, so both the kind and the number must match. If
    // the Label5 and Label6 rows were swapped, the build would fail.
    for (std::size_t i = 0; i < kRhythmLabels.size(); ++i) {
        if (kRhythmLabels[i].opens != ChartTarget::caseScreen(static_cast<int>(i) + 1))
            return false;
    }
    return true;
}
static_assert(rhythmLabelsInCaseOrder());

} // namespace

// The spans point into arrays that have static storage duration, so they stay valid for the whole
// run of the program.
std::span<const ChartLabel> chartRhythmLabels() { return kRhythmLabels; }
std::span<const ChartLabel> chartHeadingLabels() { return kHeadingLabels; }
std::span<const ChartLine> chartLines() { return kLines; }

// Scans the rhythm table first and then the headings, 41 rows at most, and returns the first row
// whose name matches. It returns null when no row matches.
const ChartLabel *chartLabel(std::string_view name)
{
    for (const auto table : {chartRhythmLabels(), chartHeadingLabels()}) {
        for (const ChartLabel &label : table) {
            if (label.name == name)
                return &label;
        }
    }
    return nullptr;
}
