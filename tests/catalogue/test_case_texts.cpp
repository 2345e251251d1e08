// The teaching texts: one stored text per key, the sharing between slots, their forms and lengths.

#include "catalogue/case_catalogue.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
std::size_t charCount(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string caseName(int number) { return "case " + std::to_string(number); }

// The text table of the catalogue: the length of a case's own text, "=k" for a slot that shows
// the text of key k, "own" for a case's own text with no length given.
// Columns: P, QRS, VR, PP, RR, PR, AR, FEAT, DIAG, HEAD, CAUSE, TREAT.
constexpr const char *kTextTable[kCaseCount][kCaseItemCount] = {
    /*  1 */ {"97", "43", "7", "20", "20", "47", "=1.VR", "174", "26", "10", "109", "142"},
    /*  2 */ {"63", "20", "16", "38", "=2.PP", "65", "=2.VR", "162", "20", "5", "125", "57"},
    /*  3 */ {"27", "24", "21", "25", "102", "23", "=3.VR", "108", "19", "5", "109", "47"},
    /*  4 */ {"30", "29", "36", "32", "52", "4", "5", "86", "27", "6", "103", "113"},
    /*  5 */ {"6", "13", "12", "5", "=5.PP", "28", "=5.VR", "110", "21", "7", "158", "55"},
    /*  6 */ {"=5.P", "=5.QRS", "=5.VR", "=5.PP", "=5.PP", "=5.PR", "=5.VR", "109", "29", "7", "120", "22"},
    /*  7 */ {"=5.P", "18", "=5.VR", "=5.PP", "=5.PP", "=5.PR", "=5.VR", "101", "24", "6", "=6.CAUSE", "13"},
    /*  8 */ {"=5.P", "19", "=5.VR", "=5.PP", "=5.PP", "=5.PR", "=5.VR", "102", "30", "6", "=6.CAUSE", "=7.TREAT"},
    // Case 9's sinus P waves before the tachycardia can be measured: its PP and atrial rhythm
    // cannot share 9.PP ("测不出") and show a text of their own.
    /*  9 */ {"32", "13", "20", "=9.AR", "16", "20", "20", "60", "23", "7", "84", "132"},
    /* 10 */ {"1", "own", "own", "own", "own", "own", "own", "own", "31", "4", "128", "78"},
    // Case 11's strip draws two complexes before the flat line, so its QRS, VR and RR cannot
    // share 10.P ("无"): they have texts of their own.
    /* 11 */ {"=10.P", "20", "9", "=10.P", "22", "=10.P", "=10.P", "20", "16", "4", "25", "45"},
    /* 12 */ {"35", "26", "9", "22", "=12.PP", "24", "=12.VR", "141", "29", "5", "82", "71"},
    /* 13 */ {"15", "21", "3", "29", "29", "18", "=13.VR", "100", "31", "6", "107", "46"},
    /* 14 */ {"=13.P", "=13.QRS", "2", "24", "24", "=13.PR", "=14.VR", "80", "31", "7", "183", "55"},
    /* 15 */ {"=13.P", "=13.QRS", "=14.VR", "14", "14", "=13.PR", "=14.VR", "37", "24", "6", "144", "82"},
    /* 16 */ {"=13.P", "22", "4", "21", "21", "19", "=16.VR", "93", "30", "7", "4", "14"},
    /* 17 */ {"74", "20", "14", "28", "=17.PP", "51", "=17.VR", "163", "25", "6", "155", "49"},
    // Case 18's retrograde P′ waves are drawn and regular: its atrial rhythm cannot share 9.PP
    // ("测不出") and says what they show.
    /* 18 */ {"71", "=17.QRS", "13", "64", "39", "29", "29", "122", "39", "13", "135", "87"},
    /* 19 */ {"48", "=17.QRS", "=18.VR", "=9.PP", "94", "=18.PR", "=9.PP", "156", "36", "8", "90", "89"},
    /* 20 */ {"=13.P", "=13.QRS", "=14.VR", "19", "=20.PP", "18", "=14.VR", "29", "21", "8", "95", "102"},
    /* 21 */ {"23", "16", "=13.VR", "33", "12", "19", "=14.VR", "94", "32", "16", "188", "87"},
    /* 22 */ {"33", "21", "18", "=21.PP", "48", "33", "=14.VR", "142", "38", "17", "52", "90"},
    /* 23 */ {"34", "31", "4", "11", "28", "27", "=23.VR", "92", "29", "8", "139", "96"},
    /* 24 */ {"=13.P", "89", "=23.VR", "=20.PP", "=20.PP", "21", "=23.VR", "96", "20", "8", "99", "15"},
    /* 25 */ {"=13.P", "80", "=23.VR", "=20.PP", "=20.PP", "=24.PR", "=23.VR", "109", "20", "7", "97", "32"},
    // Case 26's strip shows a slow, wide rhythm whose QRS and RR can be measured: its QRS, VR and RR
    // say what they measure in texts of their own; the atrial items, with nothing to measure,
    // share the paragraph.
    /* 26 */ {"124", "23", "20", "=26.P", "35", "=26.P", "=26.P", "125", "62", "63", "39", "28"},
    /* 27 */ {"52", "39", "6", "18", "=27.PP", "16", "=27.VR", "72", "32", "5", "84", "89"},
};

// 236 texts, the three of case 11 that say what its two complexes show, case 18's atrial rhythm,
// case 9's PP interval before its tachycardia and the three of case 26 that say what its complexes
// measure.
TEST(CaseTexts, TheFileHoldsOneTextForEachOfThe244KeysTheCasesName)
{
    std::set<std::string> fileKeys;
    std::set<std::string_view> texts;
    for (const CaseTextEntry &entry : caseTextEntries()) {
        EXPECT_TRUE(parseTextKey(entry.key).has_value()) << "not a key: \"" << entry.key << '"';
        EXPECT_TRUE(fileKeys.insert(std::string(entry.key)).second) << "key twice: " << entry.key;
        EXPECT_TRUE(texts.insert(entry.text).second) << "text twice, the second as " << entry.key;
    }
    std::set<std::string> namedKeys;
    for (const CaseRecord &record : caseCatalogue()) {
        for (const CaseItem item : kAllCaseItems)
            namedKeys.insert(textKeyName(record.textKey(item)));
    }
    EXPECT_EQ(244u, caseTextEntries().size());
    EXPECT_EQ(244u, texts.size());
    EXPECT_EQ(namedKeys, fileKeys);
}

// A failed assertion here ends the check of one slot, not of the whole table.
void checkSlot(const CaseRecord &record, CaseItem item)
{
    const TextKey own{record.number, item};
    const std::string cell = kTextTable[record.number - 1][itemIndex(item)];
    SCOPED_TRACE(textKeyName(own) + " (" + cell + ")");
    const std::string_view text = record.text(item);
    ASSERT_FALSE(text.empty());
    if (cell.front() == '=') {
        const std::optional<TextKey> shared = parseTextKey(cell.substr(1));
        ASSERT_TRUE(shared.has_value());
        EXPECT_EQ(*shared, record.textKey(item));
        EXPECT_EQ(caseText(*shared), text);
        return;
    }
    EXPECT_EQ(own, record.textKey(item));
    if (cell == "own")
        return;
    // Within three characters of a short text, within a quarter either way of a longer one.
    const double target = std::stod(cell);
    const double length = static_cast<double>(charCount(text));
    if (target <= 12) {
        EXPECT_LE(std::abs(length - target), 3) << text;
    } else {
        EXPECT_GE(length, 0.75 * target) << text;
        EXPECT_LE(length, 1.25 * target) << text;
    }
}

TEST(CaseTexts, EachSlotShowsTheTextOfItsTableCellAtItsLength)
{
    for (const CaseRecord &record : caseCatalogue()) {
        for (const CaseItem item : kAllCaseItems)
            checkSlot(record, item);
    }
}

TEST(CaseTexts, HeadingsAreTheRhythmNamesExactlyBlanksIncluded)
{
    constexpr const char *kHeadings[kCaseCount] = {
        " 阵发性房性心动过速", " 房性早搏", " 心房扑动", " 心房颤动 ", " 单纯室性早搏", " 多源室性早搏", " 室早二联律",
        " 室早三联律", " 室性心动过速", "心室颤动", "心搏骤停", " 窦性停搏", "窦性心律不齐", " 窦性心动过速",
        "窦性心动过缓", " 正常窦性心律", " 交界性早搏", " 交界性心律（交界性逸搏）", " 交界性心动过速",
        "一度房室传导阻滞", "二度Ⅰ型房室传导阻滞（文氏现象）", " 二度Ⅱ型房室传导阻滞(莫氏Ⅱ型)", "三度房室传导阻滞",
        " 右束支传导阻滞", "左束支传导阻滞", nullptr, "预激综合症",
    };
    for (const CaseRecord &record : caseCatalogue()) {
        const char *heading = kHeadings[record.number - 1];
        if (heading) {
            EXPECT_EQ(std::string_view(heading), record.text(CaseItem::HEAD)) << caseName(record.number);
        }
    }
    // "Ⅰ" and "Ⅱ" are the Roman-numeral characters, not the letter I.
    EXPECT_EQ(std::string_view("\xE2\x85\xA0"), caseRecord(21).text(CaseItem::HEAD).substr(6, 3));
}

TEST(CaseTexts, TheQuotedExamplesStandAsWritten)
{
    struct Quoted {
        const char *key;
        const char *text;
    };
    constexpr Quoted kQuoted[] = {
        {"5.P", "早搏时无P波"},
        {"9.PP", "测不出"},
        {"10.P", "无"},
        // Not "完全没有任何心电活动", which defines asystole alone and would leave out the
        // ventricular fibrillation and the pulseless electrical activity of cases 10 and 26.
        {"11.DIAG", "心搏骤停：心脏泵血骤停，本例为心室停搏。"},
        {"16.CAUSE", "正常心律"},
    };
    for (const Quoted &q : kQuoted)
        EXPECT_EQ(std::string_view(q.text), caseText(*parseTextKey(q.key))) << q.key;
}

TEST(CaseTexts, PulselessElectricalActivitySharesItsParagraphWithTheSummary)
{
    const CaseRecord &record = caseRecord(26);
    const std::string_view paragraph = record.text(CaseItem::P);
    for (const CaseItem item : {CaseItem::P, CaseItem::PP, CaseItem::PR, CaseItem::AR})
        EXPECT_EQ((TextKey{26, CaseItem::P}), record.textKey(item)) << caseItemName(item);
    EXPECT_EQ(" " + std::string(paragraph), record.text(CaseItem::FEAT));
    EXPECT_EQ(" " + std::string(record.text(CaseItem::DIAG)), record.text(CaseItem::HEAD));
    EXPECT_EQ(63u, charCount(record.text(CaseItem::HEAD)));
}

// No strip shows whether a pulse is there: a slow wide rhythm on paper may be a ventricular escape
// that perfuses. The paragraph and the treatment have the student feel for the pulse and treat
// each finding: no pulse, as cardiac arrest; a pulse, as a symptomatic bradycardia.
TEST(CaseTexts, PulselessElectricalActivityIsFoundAtTheBedside)
{
    const CaseRecord &record = caseRecord(26);
    for (const CaseItem item : {CaseItem::P, CaseItem::TREAT}) {
        const std::string_view text = record.text(item);
        SCOPED_TRACE(std::string(text));
        EXPECT_NE(std::string_view::npos, text.find("摸"));
        EXPECT_NE(std::string_view::npos, text.find("无脉"));
        EXPECT_NE(std::string_view::npos, text.find("有脉"));
        EXPECT_NE(std::string_view::npos, text.find("心动过缓"));
    }
}

void checkDiagnosis(const CaseRecord &record)
{
    const std::string_view diag = record.text(CaseItem::DIAG);
    SCOPED_TRACE(std::string(diag));
    const std::string_view colon = record.number == 27 ? ":" : "：";
    const std::string_view otherColon = record.number == 27 ? "：" : ":";
    const std::size_t at = diag.find(colon);
    ASSERT_NE(std::string_view::npos, at);
    const std::string_view name = diag.substr(0, at);
    const std::string_view definition = diag.substr(at + colon.size());
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(std::string_view::npos, name.find_first_of(" ,;")) << "name: " << name;
    EXPECT_EQ(std::string_view::npos, name.find("，"));
    EXPECT_EQ(std::string_view::npos, diag.find(otherColon));
    ASSERT_TRUE(definition.ends_with("。"));
    EXPECT_EQ(std::string_view::npos, definition.substr(0, definition.size() - 3).find("。")) << "one sentence";
}

TEST(CaseTexts, DiagnosisGivesTheNameAColonAndOneDefiningSentence)
{
    for (const CaseRecord &record : caseCatalogue())
        checkDiagnosis(record);
}

// The entry numbers of a list: each "n、" whose n is not part of a name such as V5.
std::vector<std::pair<int, std::size_t>> listEntries(std::string_view text)
{
    std::vector<std::pair<int, std::size_t>> entries;
    for (std::size_t at = text.find("、"); at != std::string_view::npos; at = text.find("、", at + 1)) {
        std::size_t start = at;
        while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
            --start;
        const bool partOfName = start > 0 && std::isalpha(static_cast<unsigned char>(text[start - 1]));
        if (start < at && !partOfName)
            entries.emplace_back(std::stoi(std::string(text.substr(start, at - start))), start);
    }
    return entries;
}

void checkCause(const CaseRecord &record)
{
    const std::string_view cause = record.text(CaseItem::CAUSE);
    SCOPED_TRACE(caseName(record.number) + ": " + std::string(cause));
    const auto entries = listEntries(cause);
    const int n = record.number;
    if (n == 11 || n == 16 || n == 26) {
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(cause.starts_with("相关病因"));
        return;
    }
    const std::string_view heading = n == 9 || n == 10 ? "相关病因:" : "相关病因：";
    ASSERT_TRUE(cause.starts_with(heading));
    ASSERT_GE(entries.size(), 2u);
    const std::string_view beforeList = cause.substr(heading.size(), entries.front().second - heading.size());
    if (n == 5) {
        EXPECT_TRUE(beforeList.ends_with("。")) << "one sentence before the list";
        EXPECT_EQ(beforeList.find("。"), beforeList.size() - 3);
    } else {
        EXPECT_TRUE(beforeList.empty());
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i + 1), entries[i].first);
        if (i > 0) {
            EXPECT_EQ("  ", cause.substr(entries[i].second - 2, 2)) << "blanks before entry " << i + 1;
        }
    }
}

TEST(CaseTexts, CausesHaveTheirHeadingAndANumberedList)
{
    for (const CaseRecord &record : caseCatalogue())
        checkCause(record);
}

TEST(CaseTexts, TreatmentHasItsHeadingOnCasesOneToFiveAndTwentySeven)
{
    for (const CaseRecord &record : caseCatalogue()) {
        const bool heading = record.number <= 5 || record.number == 27;
        EXPECT_EQ(heading, record.text(CaseItem::TREAT).starts_with("相关治疗：")) << caseName(record.number);
    }
}

// Blanks indent a text by one, lay out a list before an entry number, or belong to a heading.
void checkBreaksAndBlanks(const CaseTextEntry &entry)
{
    const std::string_view text = entry.text;
    SCOPED_TRACE(std::string(entry.key) + ": \"" + std::string(text) + '"');
    EXPECT_EQ(std::string_view::npos, text.find_first_of("\n\r\t\v\f"));
    for (const char *banned : {"\u2028", "\u2029", "\u3000", "\u00A0"})
        EXPECT_EQ(std::string_view::npos, text.find(banned));
    const std::optional<TextKey> key = parseTextKey(entry.key);
    if (!(key && key->item == CaseItem::HEAD)) {
        EXPECT_FALSE(text.ends_with(' '));
    }
    for (std::size_t at = text.find("  "); at != std::string_view::npos; at = text.find("  ", at)) {
        const std::size_t end = text.find_first_not_of(' ', at);
        ASSERT_NE(std::string_view::npos, end) << "blanks at the end";
        ASSERT_GT(at, 0u) << "blanks at the start";
        const std::size_t digits = text.find_first_not_of("0123456789", end);
        EXPECT_TRUE(digits != std::string_view::npos && digits > end && text.substr(digits).starts_with("、"))
            << "blanks not before an entry number";
        at = end;
    }
}

TEST(CaseTexts, NoLineBreaksAndBlanksOnlyWhereTheyLayOutTheText)
{
    for (const CaseTextEntry &entry : caseTextEntries())
        checkBreaksAndBlanks(entry);
}

TEST(CaseTexts, EveryCharacterIsInTheGb2312Fonts)
{
    iconv_t toGb2312 = iconv_open("GB2312", "UTF-8");
    ASSERT_NE(reinterpret_cast<iconv_t>(-1), toGb2312);
    for (const CaseTextEntry &entry : caseTextEntries()) {
        std::string in(entry.text);
        std::string out(in.size() * 2 + 4, '\0');
        char *inPtr = in.data();
        char *outPtr = out.data();
        std::size_t inLeft = in.size();
        std::size_t outLeft = out.size();
        iconv(toGb2312, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(toGb2312, &inPtr, &inLeft, &outPtr, &outLeft);
        EXPECT_NE(static_cast<std::size_t>(-1), result)
            << entry.key << " at \"" << std::string_view(inPtr, std::min<std::size_t>(inLeft, 12)) << '"';
    }
    iconv_close(toGb2312);
}

TEST(CaseTexts, OurOwnTextsUseTheStandardTermForPreExcitation)
{
    for (const CaseTextEntry &entry : caseTextEntries()) {
        if (entry.key != "27.HEAD") { // the heading keeps the courseware's caption
            EXPECT_EQ(std::string_view::npos, entry.text.find("预激综合症")) << entry.key;
        }
    }
    EXPECT_NE(std::string_view::npos, caseRecord(27).text(CaseItem::DIAG).find("预激综合征"));
}

TEST(CaseTextsFile, KeepsEveryByteOfATextAndSkipsCommentsAndBlankLines)
{
    const std::string file = "# 说明\n"
                             "\n"
                             "4.HEAD\t 心房颤动 \n"
                             "21.P\t二度Ⅰ型\t（文氏）\n"
                             "5.P\tcarriage return\r\n"
                             "no tab here\n"
                             "#5.QRS\tcommented out\n"
                             "5.VR\t";
    const std::vector<CaseTextEntry> entries = parseCaseTexts(file);
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ("4.HEAD", entries[0].key);
    EXPECT_EQ(" 心房颤动 ", entries[0].text);
    EXPECT_EQ("二度\u2160型\t（文氏）", entries[1].text) << "the text runs from the first tab to the end of the line";
    EXPECT_EQ("carriage return\r", entries[2].text) << "kept, so that the line-break check sees it";
    EXPECT_EQ("no tab here", entries[3].key);
    EXPECT_EQ("", entries[3].text);
    EXPECT_EQ("5.VR", entries[4].key);
    EXPECT_EQ("", entries[4].text);
}

} // namespace
