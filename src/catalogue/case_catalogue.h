#pragma once

#include "catalogue/case_pictures.h"
#include "common/case_count.h"
#include "common/icon_variant.h"
#include "rhythm/rhythms.h"
#include "rhythm/strip_model.h"
#include "sound/sound_cue.h"
#include "sweep/sweep_tables.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The twelve text slots of a case screen, one per content button.
enum class CaseItem {
    P,     // Command2 "P波"
    QRS,   // Command3 "QRS波"
    VR,    // Command4 "心室律"
    PP,    // Command5 "PP间距"
    RR,    // Command6 "RR间距"
    PR,    // Command7 "PR间期"
    AR,    // Command8 "心房律"
    FEAT,  // Command9 "ECG特征"
    DIAG,  // Command10 "ECG诊断"
    HEAD,  // command11 "记录纸分析"
    CAUSE, // Command12 "病因分析"
    TREAT, // Command13 "相关治疗"
};

inline constexpr std::size_t kCaseItemCount = 12;
inline constexpr std::array<CaseItem, kCaseItemCount> kAllCaseItems = {
    CaseItem::P,  CaseItem::QRS,  CaseItem::VR,   CaseItem::PP,   CaseItem::RR,    CaseItem::PR,
    CaseItem::AR, CaseItem::FEAT, CaseItem::DIAG, CaseItem::HEAD, CaseItem::CAUSE, CaseItem::TREAT,
};
// The seven items that describe one feature of the strip.
inline constexpr std::array<CaseItem, 7> kStripItems = {
    CaseItem::P, CaseItem::QRS, CaseItem::VR, CaseItem::PP, CaseItem::RR, CaseItem::PR, CaseItem::AR,
};

// The caption of the item's content button ("P波", "记录纸分析", …), UTF-8.
constexpr std::string_view caseItemCaption(CaseItem item)
{
    constexpr std::array<std::string_view, kCaseItemCount> kCaptions = {
        "P波", "QRS波", "心室律", "PP间距", "RR间距", "PR间期", "心房律", "ECG特征", "ECG诊断", "记录纸分析", "病因分析", "相关治疗",
    };
    return kCaptions[static_cast<std::size_t>(item)];
}
// The content buttons in the order of the case screen's layout (and of Tab): the three in the row
// of command buttons, then the item grid row by row.
inline constexpr std::array<CaseItem, kCaseItemCount> kItemsInScreenOrder = {
    CaseItem::HEAD, CaseItem::CAUSE, CaseItem::TREAT, CaseItem::P,    CaseItem::PP,   CaseItem::AR,
    CaseItem::QRS,  CaseItem::RR,    CaseItem::VR,    CaseItem::PR,   CaseItem::DIAG, CaseItem::FEAT,
};

// "P", "QRS", … as the texts file and the gallery name them.
std::string_view caseItemName(CaseItem item);
constexpr std::size_t itemIndex(CaseItem item) { return static_cast<std::size_t>(item); }

// The name of one teaching text: the case and the item of its first use ("5.P"). A slot that
// shows the same text as another names that text's key, so every text is stored once.
struct TextKey {
    int caseNumber = 0;
    CaseItem item = CaseItem::P;
    friend constexpr bool operator==(const TextKey &, const TextKey &) = default;
};

std::string textKeyName(TextKey key);
// Reads "5.P"; nothing for anything else (blanks, unknown items, a missing number).
std::optional<TextKey> parseTextKey(std::string_view name);

// The picture slot each item button shows, by item.
using ItemPictures = std::array<int, kCaseItemCount>;
//                                                      P  QRS VR PP RR PR AR FEAT DIAG HEAD CAUSE TREAT
inline constexpr ItemPictures kTenSlotItemPictures   = {5, 7,  9, 3, 4, 6, 8, 2,   10,  2,   2,    2};
// Cases 1 and 27 have slots 1 to 7 only: VR shows the RR picture, AR the PP picture, DIAG the paper strip.
inline constexpr ItemPictures kSevenSlotItemPictures = {5, 7,  4, 3, 4, 6, 3, 2,   2,   2,   2,    2};
using CaseTexts = std::array<TextKey, kCaseItemCount>;

// One case study: everything of the case but its texts, which live in the texts file. The
// defaults are the values most cases share.
struct CaseRecord {
    int number = 0;               // 1 … 27, the order of the cases
    std::string_view screen;      // "Form2" … "Form27", "Form31"
    std::string_view title;       // Label1's caption
    int titleLeft = 1680;         // twips; Label1 stands at Top 120, 615 high
    int titleWidth = 6375;        // twips
    bool titleCentred = true;     // else left-aligned
    std::string_view nextCaption; // Command14's caption
    ItemPictures itemPicture = kTenSlotItemPictures;
    CaseTexts texts{};
    int answerLeft = 5160;         // Text1 at start, 4095 × 2175
    int answerTop = 3720;
    bool causesKeepsStrip = false; // Command12 leaves the strip area as it is
    Cue music = Cue::MusicA;       // the music loop's cue, also played by the sweep's stop
    IconVariant windowIcon = IconVariant::Computer;
    int creditsMs = 100;           // the credit line's timer
    SweepConfig monitor{};         // the monitor's sweep: its limits, beat marks and exceptions
    CasePictures pictureSlots{};   // the picture slots: sizes, Tops, shared pictures
    ecg::MarkedRhythm trace{};     // the rhythm the strip shows and the beat at each of the monitor's marks

    Cue musicCue() const { return music; }
    IconVariant icon() const { return windowIcon; }
    int creditsIntervalMs() const { return creditsMs; }
    const CasePictures &pictures() const { return pictureSlots; }
    const SweepConfig &sweep() const { return monitor; }
    // The case's strip: its rhythm built over its monitor's beat marks, the same every run;
    // built on first use and kept.
    const ecg::StripModel &strip() const;

    int picture(CaseItem item) const { return itemPicture[itemIndex(item)]; }
    TextKey textKey(CaseItem item) const { return texts[itemIndex(item)]; }
    std::string_view text(CaseItem item) const;
};


// The 27 records in case order.
std::span<const CaseRecord, kCaseCount> caseCatalogue();
// Case number 1 … 27 or a screen name; nothing for anything else.
const CaseRecord *findCase(int number);
const CaseRecord *findCase(std::string_view screen);
// For a number known to be 1 … 27; any other number is a fault of the caller and ends the program.
const CaseRecord &caseRecord(int number);
// The case that teaches the rhythm: each rhythm has one.
const CaseRecord &caseTeaching(ecg::Rhythm rhythm);

// The case index plays music A.
inline constexpr Cue kIndexMusicCue = Cue::MusicA;

// The teaching texts, resolved by key; empty for a key that names no text.
std::string_view caseText(TextKey key);

// One line of the texts file as written: the key's name and the text, byte for byte.
struct CaseTextEntry {
    std::string_view key;
    std::string_view text;
};
// Every line of the texts file that is neither blank nor a comment ('#'), in file order.
// A line without a tab comes out whole as its key, with an empty text.
std::vector<CaseTextEntry> parseCaseTexts(std::string_view file);
// The texts built into the program, parsed once.
std::span<const CaseTextEntry> caseTextEntries();
