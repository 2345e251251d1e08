/*
 * Holds the fixed bank of fifty quiz questions and a table from each caption to the rhythm it
 * names, and answers lookups into both. quizQuestion checks its 1-based number and reads element
 * number − 1. captionRhythm searches the caption table for an exact byte match, so blanks inside a
 * caption matter. drawnQuestion turns two decimal digits into a question number. Both tables are
 * built once at namespace scope and are only read after that.
 */
#include "quizbank/question_bank.h"

#include "common/check.h"

#include <tuple>

namespace {

using enum ecg::Rhythm;

// The bank: number, the captions of the four choices, and the right one. Captions are kept byte for byte: the leading blank of question 19's
// " 三度房室传导阻滞", the two trailing blanks of question 50's "交界性心律  ", and the
// full-width Roman numerals Ⅰ (U+2160) and Ⅱ (U+2161) between ASCII brackets.
const auto kBank = std::to_array<QuizQuestion>({
    {1, {"正常心电图", "窦性心动过缓", "窦性心动过速", "窦性心律不齐"}, 4},
    {2, {"正常心电图", "窦性心动过缓", "交界性心律", "窦性心律不齐"}, 1},
    {3, {"窦性停搏", "窦性心动过缓", "一度房室传导阻滞", "窦性心律不齐"}, 1},
    {4, {"正常心电图", "窦性心动过缓", "一度房室传导阻滞", "窦性心律不齐"}, 2},
    {5, {"窦性停搏", "窦性心动过速", "室性心动过速", "窦性心律不齐"}, 2},
    {6, {"窦性停搏", "窦性心动过缓", "一度房室传导阻滞", "窦性心律不齐"}, 4},
    {7, {"心房扑动", "阵发性房速", "一度房室传导阻滞", "交界性心动过速"}, 1},
    {8, {"正常心电图", "阵发性房速", "心房扑动", "交界性心动过速"}, 3},
    {9, {"心房扑动", "阵发性房速", "窦性心动过速", "窦性心律不齐"}, 2},
    {10, {"心房扑动", "心房颤动", "三度房室传导阻滞", "窦性心律不齐"}, 2},
    {11, {"心房扑动", "心房颤动", "三度房室传导阻滞", "窦性心律不齐"}, 2},
    {12, {"心房扑动", "阵发性房速", "窦性停搏", "窦性心律不齐"}, 2},
    {13, {"房性早搏", "窦性心动过缓", "一度房室传导阻滞", "窦性心律不齐"}, 1},
    {14, {"房性早搏", "心房扑动", "一度房室传导阻滞", "窦性心律不齐"}, 1},
    {15, {"窦性心动过速", "阵发性房速", "房性早搏", "窦性心律不齐"}, 2},
    {16, {"心房扑动", "心房颤动", "阵发性房速", "窦性心动过速"}, 1},
    {17, {"阵发性房速", "窦性心动过速", "交界性心动过速", "心房颤动"}, 3},
    {18, {"交界性心律", "窦性心动过缓", "一度房室传导阻滞", "窦性停搏"}, 1},
    {19, {"阵发性房速", " 三度房室传导阻滞", "一度房室传导阻滞", "交界性早搏"}, 4},
    {20, {"交界性心律", "窦性心动过缓", "一度房室传导阻滞", "窦性停搏"}, 1},
    {21, {"交界性早搏", "窦性心动过缓", "一度房室传导阻滞", "窦性心律不齐"}, 1},
    {22, {"多源性室性早搏", "交界性早搏", "室早三联律", "左束支传导阻滞"}, 3},
    {23, {"多源性室性早搏", "交界性早搏", "室性早搏", "室性早搏二联律"}, 1},
    {24, {"多源性室性早搏", "交界性早搏", "室性早搏", "室性早搏二联律"}, 4},
    {25, {"室性心动过速", "多源性室性早搏", "心房扑动", "交界性心动过速"}, 1},
    {26, {"窦性停搏", "心搏骤停", "三度房室传导阻滞", "心室颤动"}, 2},
    {27, {"心室颤动", "室性心动过速", "交界性心动过速", "心房扑动"}, 2},
    {28, {"多源性室性早搏", "心室颤动", "无搏动心电", "窦性停搏"}, 3},
    {29, {"室性早搏二联律", "室性早搏三联律", "多源性室性早搏", "交界性心律"}, 2},
    {30, {"窦性停搏", "心搏骤停", "三度房室传导阻滞", "心室颤动"}, 4},
    {31, {"室性早搏", "室性早搏二联律", "阵发性室性心动过速", "多源性室性早搏"}, 2},
    {32, {"室性早搏三联律", "室性早搏", "阵发性室性心动过速", "多源性室性早搏"}, 4},
    {33, {"室性早搏二联律", "二度房室(Ⅰ型)传导阻滞", "一度房室传导阻滞", "二度房室(Ⅱ型)传导阻滞"}, 4},
    {34, {"右束支传导阻滞", "窦性心动过缓", "预激综合症", "左束支传导阻滞"}, 1},
    {35, {"交界性心律", "阵发性房速", "一度房室传导阻滞", "正常心电图"}, 3},
    {36, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 2},
    {37, {"右束支传导阻滞", "正常心电图", "预激综合症", "左束支传导阻滞"}, 1},
    {38, {"窦性停搏", "窦性心动过缓", "三度房室传导阻滞", "二度房室(Ⅰ型)传导阻滞"}, 4},
    {39, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 3},
    {40, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 4},
    {41, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 3},
    {42, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 4},
    {43, {"右束支传导阻滞", "正常心电图", "预激综合症", "左束支传导阻滞"}, 4},
    {44, {"右束支传导阻滞", "正常心电图", "预激综合症", "左束支传导阻滞"}, 4},
    {45, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 2},
    {46, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 1},
    {47, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 1},
    {48, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "一度房室传导阻滞", "三度房室传导阻滞"}, 4},
    {49, {"二度房室(Ⅰ型)传导阻滞", "二度房室(Ⅱ型)传导阻滞", "三度房室传导阻滞", "一度房室传导阻滞"}, 3},
    {50, {"窦性停搏", "交界性心律  ", "窦性心动过缓", "三度房室传导阻滞"}, 3},
});
// Ties the row count to kQuestionCount, so adding or dropping a row without changing the constant
// fails to build. It also keeps the fixed-extent span that questionBank returns valid.
static_assert(std::tuple_size_v<decltype(kBank)> == kQuestionCount, "one row for each question");

// One entry of the caption table. Several captions may map to one rhythm: both the bare and the
// blank-led third-degree captions map to ThirdDegreeAvBlock.
struct CaptionRhythm {
    std::string_view caption;
    ecg::Rhythm rhythm;
};

// The 31 captions of the bank and the rhythm each names, which is the rhythm of one case.
constexpr CaptionRhythm kCaptions[] = {
    {"阵发性房速", ParoxysmalAtrialTachycardia},
    {"房性早搏", AtrialPrematureBeats},
    {"心房扑动", AtrialFlutter},
    {"心房颤动", AtrialFibrillation},
    {"室性早搏", VentricularPrematureBeats},
    {"多源性室性早搏", MultifocalVentricularPrematureBeats},
    {"室性早搏二联律", VentricularBigeminy},
    {"室早三联律", VentricularTrigeminy},
    {"室性早搏三联律", VentricularTrigeminy},
    {"室性心动过速", VentricularTachycardia},
    {"阵发性室性心动过速", VentricularTachycardia},
    {"心室颤动", VentricularFibrillation},
    {"心搏骤停", CardiacArrest},
    {"窦性停搏", SinusArrest},
    {"窦性心律不齐", SinusArrhythmia},
    {"窦性心动过速", SinusTachycardia},
    {"窦性心动过缓", SinusBradycardia},
    {"正常心电图", NormalSinusRhythm},
    {"交界性早搏", JunctionalPrematureBeats},
    {"交界性心律", JunctionalRhythm},
    {"交界性心律  ", JunctionalRhythm},
    {"交界性心动过速", JunctionalTachycardia},
    {"一度房室传导阻滞", FirstDegreeAvBlock},
    {"二度房室(Ⅰ型)传导阻滞", SecondDegreeAvBlockTypeI},
    {"二度房室(Ⅱ型)传导阻滞", SecondDegreeAvBlockTypeII},
    {"三度房室传导阻滞", ThirdDegreeAvBlock},
    {" 三度房室传导阻滞", ThirdDegreeAvBlock},
    {"右束支传导阻滞", RightBundleBranchBlock},
    {"左束支传导阻滞", LeftBundleBranchBlock},
    {"无搏动心电", PulselessElectricalActivity},
    {"预激综合症", PreExcitation},
};

} // namespace

// The std::array converts to a span of exactly kQuestionCount elements, and that extent is checked
// when the code compiles.
std::span<const QuizQuestion, kQuestionCount> questionBank() { return kBank; }

const QuizQuestion &quizQuestion(int number)
{
    // Zero, negative numbers and numbers above kQuestionCount stop here instead of reading outside
    // the array.
    QUORVEL_CHECK(number >= 1 && number <= kQuestionCount);
    // Question 1 is element 0 and question 50 is element 49.
    return kBank[static_cast<std::size_t>(number - 1)];
}

std::optional<ecg::Rhythm> captionRhythm(std::string_view caption)
{
    // A linear search over the table that returns the first exact match. A caption with its stored
    // blanks matches only the entry that has the same blanks, which is why the blank-carrying
    // captions have rows of their own.
    for (const CaptionRhythm &c : kCaptions)
        if (c.caption == caption)
            return c.rhythm;
    // An empty view or any text not in the table, including a bank caption with its blanks trimmed
    // away, gives no rhythm.
    return std::nullopt;
}

int drawnQuestion(int d1, int d2)
{
    // Each digit must be 0 … 9, so 10·d1 + d2 runs from 0 to 99.
    QUORVEL_CHECK(d1 >= 0 && d1 <= 9 && d2 >= 0 && d2 <= 9);
    // For example d1 = 7 and d2 = 3 give 73 mod 50 = 23, and d1 = 2 and d2 = 3 give 23 as well.
    const int q = (10 * d1 + d2) % kQuestionCount;
    // Both 0 and 50 leave a remainder of 0 and map to question 50, so every result lies in 1 … 50.
    return q == 0 ? kQuestionCount : q;
}
