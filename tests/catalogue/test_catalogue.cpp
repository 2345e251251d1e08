// The case records: order, lookup, captions, placements, pictures and music.

#include "catalogue/case_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the case catalogue against tables kept in this test: each record's number, screen, title,
// next caption and music cue, in order; lookup by number and by screen; title and answer-box
// placement; the picture slot each item button shows; and the round trip of text key names.
// CaseRow and PlacementRow hold the expected values. Each test walks caseCatalogue() and compares
// field by field under a SCOPED_TRACE naming the case, so one failure names its case without
// stopping the rest. The catalogue is read as indexed by case number minus one.
struct CaseRow {
    int number;
    const char *screen;
    const char *title;
    const char *nextCaption;
    const char *music; // the cue's name
};

// The case table as the courseware shows it.
constexpr CaseRow kCaseRows[] = {
    {1, "Form2", "病历1  阵发性房性心动过速", "病历2", "11"},
    {2, "Form3", "病历2  房性早搏", "病历3", "12"},
    {3, "Form4", "病历3  心房扑动", "病历4", "12"},
    {4, "Form5", "病历4  心房颤动", "病历5", "12"},
    {5, "Form6", "病历5  室性早搏", "病历6", "12"},
    {6, "Form7", "病历6  多源性室早", "病历7", "12"},
    {7, "Form8", "病历7  室早二联律", "病历8", "12"},
    {8, "Form9", "病历8  室早三联律", "病历9", "12"},
    {9, "Form10", "病历9  室性心动过速", "病历10", "11"},
    {10, "Form11", "病历10  心室颤动", "病历11", "11"},
    {11, "Form12", "病历11  心搏骤停", "病历12", "11"},
    {12, "Form13", "病历12  窦性停搏", "病历13", "11"},
    {13, "Form14", "病历13  窦性心律不齐", "病历14", "11"},
    {14, "Form15", "病历14  窦性心动过速", "病历15", "11"},
    {15, "Form16", "病历15  窦性心动过缓", "病历16", "11"},
    {16, "Form17", "病历16  正常心电图", "病历17", "11"},
    {17, "Form18", "病历17  交界性早搏", "病历18", "11"},
    {18, "Form19", "病历18  交界性心律", "病历19", "11"},
    {19, "Form20", "病历19  交界性心动过速", "病历20", "11"},
    {20, "Form21", "病历20  一度房室传导阻滞", "病历21", "11"},
    {21, "Form22", "病历21  二度Ⅰ型房室传导阻滞", "病历22", "11"},
    {22, "Form23", "病历22  二度Ⅱ型房室传导阻滞", "病历23", "11"},
    {23, "Form24", "病历23   三度房室传导阻滞", "病历24", "11"},
    {24, "Form25", "病历24  右束支传导阻滞", "病历25", "12"},
    {25, "Form26", "病历25  左束支传导阻滞", "病历26", "12"},
    {26, "Form27", "病历26  无搏动心电", "病历27", "12"},
    {27, "Form31", "病历27  预激综合症", "测验题", "11"},
};

TEST(CaseCatalogue, HoldsTheCasesInOrderWithTheirCaptionsAndMusic)
{
    // ASSERT rather than EXPECT, because the loop below indexes the catalogue by row.number - 1
    // and would read past its end if the catalogue held fewer records than the table.
    ASSERT_EQ(std::size(kCaseRows), caseCatalogue().size());
    for (const CaseRow &row : kCaseRows) {
        SCOPED_TRACE("case " + std::to_string(row.number));
        const CaseRecord &record = caseCatalogue()[static_cast<std::size_t>(row.number - 1)];
        EXPECT_EQ(row.number, record.number);
        EXPECT_EQ(row.screen, record.screen);
        EXPECT_EQ(row.title, record.title);
        EXPECT_EQ(row.nextCaption, record.nextCaption);
        // The music cue is compared through its name, so the table keeps "11" or "12" as text
        // rather than as a cue value.
        EXPECT_EQ(row.music, cueName(record.musicCue()));
    }
}

TEST(CaseCatalogue, FindsEachCaseByNumberAndByScreenAndNothingElse)
{
    for (const CaseRecord &record : caseCatalogue()) {
        EXPECT_EQ(&record, findCase(record.number));
        EXPECT_EQ(&record, findCase(record.screen));
        // caseRecord must hand back the same object, compared by address, not merely a record with
        // equal fields.
        EXPECT_EQ(&record, &caseRecord(record.number));
    }
    // 0 and -1 lie below the first case and 28 above the last; each must give null rather than a
    // neighbouring row.
    for (const int number : {0, -1, 28})
        EXPECT_EQ(nullptr, findCase(number)) << number;
    // Screen names must match exactly: lower case, a trailing blank, an empty name, or a screen
    // that belongs to no case (Form1, Form28, Form30) all find nothing.
    for (const std::string_view screen : {"Form1", "Form28", "Form30", "form2", "Form2 ", ""})
        EXPECT_EQ(nullptr, findCase(screen)) << screen;
}

// Everything not listed here stands where most cases have it.
struct PlacementRow {
    int number;
    // The defaults are the common placement; a row in the differences table names, by designated
    // initialisers, only the fields where its case departs from them.
    int titleLeft = 1680;
    int titleWidth = 6375;
    bool titleCentred = true;
    int answerLeft = 5160;
    int answerTop = 3720;
    bool causesKeepsStrip = false;
};

constexpr PlacementRow kPlacementDifferences[] = {
    {.number = 1, .titleLeft = 1560, .titleCentred = false},
    {.number = 2, .titleLeft = 1560},
    {.number = 3, .answerLeft = 5040},
    {.number = 4, .answerLeft = 5040},
    {.number = 5, .answerLeft = 5040},
    {.number = 6, .answerLeft = 5040},
    {.number = 7, .answerLeft = 5040, .answerTop = 3600},
    {.number = 12, .answerTop = 3600},
    {.number = 13, .answerLeft = 5040},
    {.number = 15, .answerLeft = 5040},
    {.number = 21, .titleLeft = 1080, .titleWidth = 7455},
    {.number = 22, .titleLeft = 1200, .titleWidth = 7215, .causesKeepsStrip = true},
    {.number = 27, .titleLeft = 1800, .titleCentred = false},
};

TEST(CaseCatalogue, PlacesTitleAndAnswerBoxAsCommonExceptTheListedCases)
{
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        // Starts from the common values and takes a listed row whole when the case has one; a case
        // listed twice would take its last row.
        PlacementRow expected{.number = record.number};
        for (const PlacementRow &row : kPlacementDifferences) {
            if (row.number == record.number)
                expected = row;
        }
        EXPECT_EQ(expected.titleLeft, record.titleLeft);
        EXPECT_EQ(expected.titleWidth, record.titleWidth);
        EXPECT_EQ(expected.titleCentred, record.titleCentred);
        EXPECT_EQ(expected.answerLeft, record.answerLeft);
        EXPECT_EQ(expected.answerTop, record.answerTop);
        EXPECT_EQ(expected.causesKeepsStrip, record.causesKeepsStrip);
    }
}

TEST(CaseCatalogue, ItemButtonsShowSlotsThatTheCaseHas)
{
    struct SlotRow {
        CaseItem item;
        int tenSlots;
        int sevenSlots;
    };
    constexpr SlotRow kSlots[] = {
        {CaseItem::P, 5, 5},     {CaseItem::QRS, 7, 7},   {CaseItem::VR, 9, 4},    {CaseItem::PP, 3, 3},
        {CaseItem::RR, 4, 4},    {CaseItem::PR, 6, 6},    {CaseItem::AR, 8, 3},    {CaseItem::FEAT, 2, 2},
        {CaseItem::DIAG, 10, 2}, {CaseItem::HEAD, 2, 2},  {CaseItem::CAUSE, 2, 2}, {CaseItem::TREAT, 2, 2},
    };
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        // Only cases 1 and 27 have seven picture slots, every other case ten, and the slot column
        // chosen below follows that.
        const bool sevenSlots = record.number == 1 || record.number == 27;
        EXPECT_EQ(sevenSlots ? 7 : 10, record.pictures().slotCount);
        for (const SlotRow &row : kSlots) {
            SCOPED_TRACE(std::string(caseItemName(row.item)));
            // For example VR shows slot 9 on a ten-slot case but slot 4 on case 1 or 27.
            EXPECT_EQ(sevenSlots ? row.sevenSlots : row.tenSlots, record.picture(row.item));
        }
    }
}

TEST(CaseCatalogue, ItsNumberAndItsRhythmReachItsOwnRow)
{
    for (const CaseRecord &record : caseCatalogue()) {
        // Compared by address, so a lookup by number must reach the very table row the record
        // itself holds.
        EXPECT_EQ(&caseRecord(record.number).pictures(), &record.pictures()) << "case " << record.number;
        EXPECT_EQ(&caseRecord(record.number).sweep(), &record.sweep()) << "case " << record.number;
        // caseTeaching must map each record's rhythm back to that one record, so no two cases can
        // share a rhythm.
        EXPECT_EQ(&caseTeaching(record.trace.rhythm), &record) << "case " << record.number;
    }
}

TEST(TextKey, NamesRoundTripAndMalformedNamesAreRejected)
{
    for (const CaseRecord &record : caseCatalogue()) {
        for (const CaseItem item : kAllCaseItems) {
            const TextKey key{record.number, item};
            // parseTextKey returns an optional, so this comparison also fails if the name does not
            // parse at all.
            EXPECT_EQ(key, parseTextKey(textKeyName(key))) << textKeyName(key);
        }
    }
    EXPECT_EQ("21.TREAT", textKeyName({21, CaseItem::TREAT}));
    // The rejected names cover missing parts, case numbers 0, 28 and 123 outside the catalogue,
    // lower-case or unknown item names, and any blank, tab, sign or letter around the key.
    for (const std::string_view name : {"", "5", "5.", ".P", "0.P", "28.P", "123.P", "5.p", "5.PQ", " 5.P", "5.P ",
                                        "5 .P", "-5.P", "5.P\t", "x5.P"})
        EXPECT_FALSE(parseTextKey(name).has_value()) << '"' << name << '"';
}

} // namespace
