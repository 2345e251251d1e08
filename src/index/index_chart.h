#pragma once

#include "common/colour_values.h"
#include "common/units.h"

#include <span>
#include <string_view>

// The case index chart as data: every label and every line of Form30 at its place in twips, with
// the element's name as the screen gives it ("Label5", "Label30(2)", "Line2(11)"), so the tables
// below read like the chart's own. The screen builds itself from them; nothing here knows Qt.

enum class ChartAlign { Left, Centre };

// Where a click on a label leads.
struct ChartTarget {
    enum class Kind { Nothing, Case, Quiz, Record, Practice };
    Kind kind = Kind::Nothing;
    int caseNumber = 0; // 1..27 for a case

    static constexpr ChartTarget nothing() { return {}; }
    static constexpr ChartTarget caseScreen(int number) { return {Kind::Case, number}; }
    static constexpr ChartTarget quiz() { return {Kind::Quiz, 0}; }
    static constexpr ChartTarget record() { return {Kind::Record, 0}; }
    static constexpr ChartTarget practice() { return {Kind::Practice, 0}; }
    friend constexpr bool operator==(const ChartTarget &, const ChartTarget &) = default;
};

struct ChartFont {
    std::string_view family;
    double points = 0;
    bool bold = false;
};

struct ChartLabel {
    std::string_view name;
    std::string_view caption;
    TwipRect place;
    bool border = false; // a single line
    ChartAlign align = ChartAlign::Left;
    ChartFont font;
    BgrColor background = 0;
    BgrColor text = 0;
    ChartTarget opens;

    constexpr bool clickable() const { return opens.kind != ChartTarget::Kind::Nothing; }
};

struct TwipPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const TwipPoint &, const TwipPoint &) = default;
};

// A straight line of the chart, red and 5 pixels wide.
struct ChartLine {
    std::string_view name;
    TwipPoint from;
    TwipPoint to;
};

inline constexpr BgrColor kChartLineColour = 0x000000FF;
inline constexpr int kChartLineWidthPx = 5;

// Label1 .. Label27 in case order: label N opens case N.
std::span<const ChartLabel> chartRhythmLabels();
// Label34 "总测验", which opens the quiz, Label35 "学习记录", which opens the learner's record, Label36
// "练习", which opens practice, and the eleven headings and groups.
std::span<const ChartLabel> chartHeadingLabels();
// Line1(n), the horizontal lines, and Line2(n), the vertical ones.
std::span<const ChartLine> chartLines();

// The label of that name, or null.
const ChartLabel *chartLabel(std::string_view name);
