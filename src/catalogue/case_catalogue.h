#pragma once

#include "catalogue/case_pictures.h"
#include "common/case_count.h"
#include "common/icon_variant.h"
#include "sweep/sweep_tables.h"
#include "sound/sound_cue.h"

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

// One case study. The defaults of the placement fields are the values most cases share.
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

    // The music loop's cue, also played by the sweep's stop.
    Cue musicCue() const;
    // The window icon: the sinus and junctional cases 13 to 19 carry the computer with a trace.
    IconVariant icon() const;
    // The credit line's timer: 100 ms, and 200 ms (half the speed) on cases 19 to 26.
    int creditsIntervalMs() const;
    const CasePictures &pictures() const;
    const SweepConfig &sweep() const;

    int picture(CaseItem item) const { return itemPicture[itemIndex(item)]; }
    TextKey textKey(CaseItem item) const { return texts[itemIndex(item)]; }
    std::string_view text(CaseItem item) const;
};


// The 27 records in case order.
std::span<const CaseRecord, kCaseCount> caseCatalogue();
// Case number 1 … 27 or a screen name; nothing for anything else.
const CaseRecord *findCase(int number);
const CaseRecord *findCase(std::string_view screen);
// For a number known to be 1 … 27.
const CaseRecord &caseRecord(int number);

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
