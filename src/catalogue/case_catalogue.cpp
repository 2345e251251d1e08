#include "catalogue/case_catalogue.h"

#include "catalogue/case_music.h"
#include "common/check.h"

#include <initializer_list>
#include <tuple>

// The texts file, compiled in byte for byte (see embed_file.cmake).
extern const unsigned char kCaseTextsFile[];
extern const std::size_t kCaseTextsFileSize;

namespace {

constexpr std::array<std::string_view, kCaseItemCount> kItemNames = {
    "P", "QRS", "VR", "PP", "RR", "PR", "AR", "FEAT", "DIAG", "HEAD", "CAUSE", "TREAT",
};

constexpr std::optional<TextKey> readKey(std::string_view name)
{
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 2)
        return std::nullopt;
    int number = 0;
    for (const char c : name.substr(0, dot)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > kCaseCount)
        return std::nullopt;
    const std::string_view item = name.substr(dot + 1);
    for (std::size_t i = 0; i < kItemNames.size(); ++i) {
        if (kItemNames[i] == item)
            return TextKey{number, kAllCaseItems[i]};
    }
    return std::nullopt;
}

// A slot that shows the text of another key (a "=k" cell of the catalogue).
struct SameText {
    CaseItem item;
    std::string_view key;
};

// Every slot shows the case's own text unless it is listed as showing another key.
consteval CaseTexts texts(int number, std::initializer_list<SameText> same = {})
{
    CaseTexts t{};
    for (const CaseItem item : kAllCaseItems)
        t[itemIndex(item)] = TextKey{number, item};
    for (const SameText &s : same) {
        const std::optional<TextKey> key = readKey(s.key);
        if (!key)
            throw "not a text key";
        t[itemIndex(s.item)] = *key;
    }
    return t;
}

// Cases whose seven strip items all show one text.
consteval CaseTexts stripItemsShow(int number, std::string_view key)
{
    CaseTexts t = texts(number);
    const std::optional<TextKey> shared = readKey(key);
    if (!shared)
        throw "not a text key";
    for (const CaseItem item : kStripItems)
        t[itemIndex(item)] = *shared;
    return t;
}

using enum CaseItem;

// The cases in order. Each row gives what differs from the defaults of CaseRecord
// (title placement 1680/6375 centred, answer box at 5160/3720, ten picture slots, every
// slot its own text); music, pictures and sweep come from their own tables by number.
constexpr auto kCases = std::to_array<CaseRecord>({
    {.number = 1, .screen = "Form2", .title = "病历1  阵发性房性心动过速", .titleLeft = 1560,
     .titleCentred = false, .nextCaption = "病历2", .itemPicture = kSevenSlotItemPictures,
     .texts = texts(1, {{AR, "1.VR"}})},
    {.number = 2, .screen = "Form3", .title = "病历2  房性早搏", .titleLeft = 1560, .nextCaption = "病历3",
     .texts = texts(2, {{RR, "2.PP"}, {AR, "2.VR"}})},
    {.number = 3, .screen = "Form4", .title = "病历3  心房扑动", .nextCaption = "病历4",
     .texts = texts(3, {{AR, "3.VR"}}), .answerLeft = 5040},
    {.number = 4, .screen = "Form5", .title = "病历4  心房颤动", .nextCaption = "病历5",
     .texts = texts(4), .answerLeft = 5040},
    {.number = 5, .screen = "Form6", .title = "病历5  室性早搏", .nextCaption = "病历6",
     .texts = texts(5, {{RR, "5.PP"}, {AR, "5.VR"}}), .answerLeft = 5040},
    {.number = 6, .screen = "Form7", .title = "病历6  多源性室早", .nextCaption = "病历7",
     .texts = texts(6, {{P, "5.P"}, {QRS, "5.QRS"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"},
                        {AR, "5.VR"}}),
     .answerLeft = 5040},
    {.number = 7, .screen = "Form8", .title = "病历7  室早二联律", .nextCaption = "病历8",
     .texts = texts(7, {{P, "5.P"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"}, {AR, "5.VR"},
                        {CAUSE, "6.CAUSE"}}),
     .answerLeft = 5040, .answerTop = 3600},
    {.number = 8, .screen = "Form9", .title = "病历8  室早三联律", .nextCaption = "病历9",
     .texts = texts(8, {{P, "5.P"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"}, {AR, "5.VR"},
                        {CAUSE, "6.CAUSE"}, {TREAT, "7.TREAT"}})},
    // The strip shows sinus P waves before the tachycardia, so the PP interval and the atrial rhythm
    // say so in a text of their own; the bare "测不出" stays with case 19, whose P′ waves are hidden.
    {.number = 9, .screen = "Form10", .title = "病历9  室性心动过速", .nextCaption = "病历10",
     .texts = texts(9, {{PP, "9.AR"}})},
    {.number = 10, .screen = "Form11", .title = "病历10  心室颤动", .nextCaption = "病历11", .texts = texts(10)},
    // The strip shows two complexes before the flat line: its QRS, VR and RR say so in texts of
    // their own; the items with nothing drawn show "无".
    {.number = 11, .screen = "Form12", .title = "病历11  心搏骤停", .nextCaption = "病历12",
     .texts = texts(11, {{P, "10.P"}, {PP, "10.P"}, {PR, "10.P"}, {AR, "10.P"}})},
    {.number = 12, .screen = "Form13", .title = "病历12  窦性停搏", .nextCaption = "病历13",
     .texts = texts(12, {{RR, "12.PP"}, {AR, "12.VR"}}), .answerTop = 3600},
    {.number = 13, .screen = "Form14", .title = "病历13  窦性心律不齐", .nextCaption = "病历14",
     .texts = texts(13, {{AR, "13.VR"}}), .answerLeft = 5040},
    {.number = 14, .screen = "Form15", .title = "病历14  窦性心动过速", .nextCaption = "病历15",
     .texts = texts(14, {{P, "13.P"}, {QRS, "13.QRS"}, {PR, "13.PR"}, {AR, "14.VR"}})},
    {.number = 15, .screen = "Form16", .title = "病历15  窦性心动过缓", .nextCaption = "病历16",
     .texts = texts(15, {{P, "13.P"}, {QRS, "13.QRS"}, {VR, "14.VR"}, {PR, "13.PR"}, {AR, "14.VR"}}),
     .answerLeft = 5040},
    {.number = 16, .screen = "Form17", .title = "病历16  正常心电图", .nextCaption = "病历17",
     .texts = texts(16, {{P, "13.P"}, {AR, "16.VR"}})},
    {.number = 17, .screen = "Form18", .title = "病历17  交界性早搏", .nextCaption = "病历18",
     .texts = texts(17, {{RR, "17.PP"}, {AR, "17.VR"}})},
    // The retrograde P′ waves are drawn and measurable here, so the atrial rhythm has a text of its
    // own rather than the "cannot be measured" of case 9.
    {.number = 18, .screen = "Form19", .title = "病历18  交界性心律", .nextCaption = "病历19",
     .texts = texts(18, {{QRS, "17.QRS"}})},
    {.number = 19, .screen = "Form20", .title = "病历19  交界性心动过速", .nextCaption = "病历20",
     .texts = texts(19, {{QRS, "17.QRS"}, {VR, "18.VR"}, {PP, "9.PP"}, {PR, "18.PR"}, {AR, "9.PP"}})},
    {.number = 20, .screen = "Form21", .title = "病历20  一度房室传导阻滞", .nextCaption = "病历21",
     .texts = texts(20, {{P, "13.P"}, {QRS, "13.QRS"}, {VR, "14.VR"}, {RR, "20.PP"}, {AR, "14.VR"}})},
    {.number = 21, .screen = "Form22", .title = "病历21  二度Ⅰ型房室传导阻滞", .titleLeft = 1080, .titleWidth = 7455,
     .nextCaption = "病历22", .texts = texts(21, {{VR, "13.VR"}, {AR, "14.VR"}})},
    {.number = 22, .screen = "Form23", .title = "病历22  二度Ⅱ型房室传导阻滞", .titleLeft = 1200, .titleWidth = 7215,
     .nextCaption = "病历23", .texts = texts(22, {{PP, "21.PP"}, {AR, "14.VR"}}), .causesKeepsStrip = true},
    {.number = 23, .screen = "Form24", .title = "病历23   三度房室传导阻滞", .nextCaption = "病历24",
     .texts = texts(23, {{AR, "23.VR"}})},
    {.number = 24, .screen = "Form25", .title = "病历24  右束支传导阻滞", .nextCaption = "病历25",
     .texts = texts(24, {{P, "13.P"}, {VR, "23.VR"}, {PP, "20.PP"}, {RR, "20.PP"}, {AR, "23.VR"}})},
    {.number = 25, .screen = "Form26", .title = "病历25  左束支传导阻滞", .nextCaption = "病历26",
     .texts = texts(25, {{P, "13.P"}, {VR, "23.VR"}, {PP, "20.PP"}, {RR, "20.PP"}, {PR, "24.PR"}, {AR, "23.VR"}})},
    {.number = 26, .screen = "Form27", .title = "病历26  无搏动心电", .nextCaption = "病历27",
     .texts = stripItemsShow(26, "26.P")},
    {.number = 27, .screen = "Form31", .title = "病历27  预激综合症", .titleLeft = 1800, .titleCentred = false,
     .nextCaption = "测验题", .itemPicture = kSevenSlotItemPictures, .texts = texts(27, {{RR, "27.PP"}, {AR, "27.VR"}})},
});
static_assert(std::tuple_size_v<decltype(kCases)> == kCaseCount, "one record for each case");

constexpr bool numberedInOrder()
{
    for (std::size_t i = 0; i < kCases.size(); ++i)
        if (kCases[i].number != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(numberedInOrder(), "the records are in case order, numbered 1 to 27");

// Texts by case number and item; filled once from the built-in file.
using TextTable = std::array<std::array<std::string_view, kCaseItemCount>, kCaseCount + 1>;

struct BuiltInTexts {
    std::vector<CaseTextEntry> entries;
    TextTable byKey{};
};

const BuiltInTexts &builtInTexts()
{
    static const BuiltInTexts texts = [] {
        BuiltInTexts t;
        t.entries = parseCaseTexts(
            std::string_view(reinterpret_cast<const char *>(kCaseTextsFile), kCaseTextsFileSize));
        for (const CaseTextEntry &entry : t.entries) {
            if (const std::optional<TextKey> key = readKey(entry.key)) {
                std::string_view &slot = t.byKey[static_cast<std::size_t>(key->caseNumber)][itemIndex(key->item)];
                if (slot.empty())
                    slot = entry.text;
            }
        }
        return t;
    }();
    return texts;
}

} // namespace

std::string_view caseItemName(CaseItem item) { return kItemNames[itemIndex(item)]; }

std::string textKeyName(TextKey key)
{
    return std::to_string(key.caseNumber) + '.' + std::string(caseItemName(key.item));
}

std::optional<TextKey> parseTextKey(std::string_view name) { return readKey(name); }

Cue CaseRecord::musicCue() const { return caseMusicCue(number); }

IconVariant CaseRecord::icon() const
{
    return number >= 13 && number <= 19 ? IconVariant::ComputerWithTrace : IconVariant::Computer;
}

int CaseRecord::creditsIntervalMs() const { return number >= 19 && number <= 26 ? 200 : 100; }

const CasePictures &CaseRecord::pictures() const { return casePictures(number); }

const SweepConfig &CaseRecord::sweep() const { return caseSweep(number); }

std::string_view CaseRecord::text(CaseItem item) const { return caseText(textKey(item)); }

std::span<const CaseRecord, kCaseCount> caseCatalogue() { return kCases; }

const CaseRecord *findCase(int number)
{
    if (number < 1 || number > kCaseCount)
        return nullptr;
    return &kCases[static_cast<std::size_t>(number - 1)];
}

const CaseRecord *findCase(std::string_view screen)
{
    for (const CaseRecord &record : kCases) {
        if (record.screen == screen)
            return &record;
    }
    return nullptr;
}

const CaseRecord &caseRecord(int number)
{
    const CaseRecord *record = findCase(number);
    QUORVEL_CHECK(record);
    return *record;
}

std::string_view caseText(TextKey key)
{
    if (key.caseNumber < 1 || key.caseNumber > kCaseCount)
        return {};
    return builtInTexts().byKey[static_cast<std::size_t>(key.caseNumber)][itemIndex(key.item)];
}

std::vector<CaseTextEntry> parseCaseTexts(std::string_view file)
{
    std::vector<CaseTextEntry> entries;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        const std::string_view line = file.substr(0, end);
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            entries.push_back({line, {}});
        else
            entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

std::span<const CaseTextEntry> caseTextEntries() { return builtInTexts().entries; }
