#include "catalogue/case_catalogue.h"

#include "common/check.h"

#include <algorithm>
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

// A case's picture slots as listed: px(w, h) a picture at Top 720, top600(w, h) a taller one at
// Top 600 (sizes in pixels), same(n) the picture of the lower slot n again, at its size and Top.
constexpr PictureSlot px(int width, int height) { return {width, height, kStripTop, 0}; }
constexpr PictureSlot top600(int width, int height) { return {width, height, kTallStripTop, 0}; }
constexpr PictureSlot same(int slot) { return {0, 0, 0, slot}; }

constexpr CasePictures listed(std::initializer_list<PictureSlot> list)
{
    CasePictures c;
    c.slotCount = static_cast<int>(list.size());
    std::size_t i = 0;
    for (const PictureSlot &s : list) {
        c.table[i] = s;
        if (s.sameAs) {
            const PictureSlot &shown = c.table[static_cast<std::size_t>(s.sameAs - 1)];
            c.table[i] = {shown.width, shown.height, shown.top, shown.sameAs ? shown.sameAs : s.sameAs};
        }
        ++i;
    }
    return c;
}

// Each case's monitor: the marks both phases beep at, in twips, each at a QRS complex of the
// case's strip. Beside them what the strip's beats need that is too long for a row: the pixels
// from a mark's column to its beat's main peak (3 where none are given) and the PR intervals.

constexpr auto kCase1Marks = beatMarks({200, 1200, 2200, 2700, 3200, 3700, 4200, 4700, 5100, 5500, 5900, 6400, 6900,
                                        7900, 8900});
// Phase 2 beeps at 4100, 4600 and 5000 where phase 1 beeps at 4200, 4700 and 5100.
constexpr auto kCase1SweepMarks = beatMarks({200, 1200, 2200, 2700, 3200, 3700, 4100, 4600, 5000, 5500, 5900, 6400,
                                             6900, 7900, 8900});

constexpr auto kCase2Marks = beatMarks({600, 1800, 3000, 4200, 5200, 6400, 7600, 8500, 9700});
// The premature beats as early as their windows allow.
constexpr double kCase2Shifts[] = {3, 3, 3, 3, -4, 3, 3, -4, 3};

constexpr auto kCase3Marks = beatMarks({200, 1200, 2200, 3200, 4200, 5200, 6200, 7200, 8200, 9200});
constexpr auto kCase4Marks = beatMarks({700, 1700, 2600, 3800, 4800, 6200, 7300, 8100, 8800});
constexpr auto kCase5Marks = beatMarks({500, 1200, 2500, 3400, 4300, 5200, 6100, 6800, 8100, 9000});

constexpr auto kCase6Marks = beatMarks({500, 1100, 2300, 3200, 4100, 4800, 5900, 6800, 7500, 8700, 9600});
// Sinus at 0.64 s, three foci at three coupling intervals, 0.41, 0.48 and 0.55 s, each premature
// beat early enough that the sinus P wave due within it is hidden in it.
constexpr double kCase6Shifts[] = {2, 1, 3, 3, 4, 2, 5, 5, 10, 0, 0};

constexpr auto kCase7Marks = beatMarks({300, 1100, 2200, 3000, 4100, 4900, 6100, 6800, 8000, 8700});

constexpr auto kCase8Marks = beatMarks({600, 1700, 2900, 4000, 5000, 6300, 7300, 8400, 9400});
// Each sinus beat before a premature beat late in its window, the premature beat early in its
// own; coupling 0.60 s against a sinus cycle of 0.70 to 0.79 s (quickening a little along the
// strip, as the windows demand), the pause after it closing two sinus cycles.
constexpr double kCase8Shifts[] = {12, -3, 8, 10, 2, 6, 10, -5, 2};

constexpr auto kCase9Marks = beatMarks({200, 900, 1600, 2300, 2800, 3300, 3800, 4300, 4800, 5300, 5800, 6300, 6800,
                                        7300, 7800, 8300, 8800, 9300});
constexpr auto kCase10Marks = joinMarks(beatMarks({300, 800, 1300, 1600, 2000, 2400, 2700, 3100, 3600, 3900, 4500,
                                                   4800, 5200, 5700, 5900, 6400, 6700}),
                                        marksEvery<6800, 10000, 200>(kBeatMarkCue));

// Two complexes with a beep, then the flat-line alarm over the flat trace.
constexpr auto kCase11Marks = joinMarks(beatMarks({100, 1000}), marksEvery<6800, 10000, 200>(kFlatLineMarkCue));
// The first complex late in its window, so that it starts on the strip.
constexpr double kCase11Shifts[] = {11, 3};

constexpr auto kCase12Marks = beatMarks({400, 1600, 2800, 5200, 6400, 7600, 8800});
// The beats before the pause late in their windows, those after it early: the pause comes out
// at 2.2 P-P intervals, not an exact multiple as a sinoatrial block would.
constexpr double kCase12Shifts[] = {-4, -4, -4, 11, 11, 11, 11};

constexpr auto kCase13Marks = beatMarks({300, 1700, 3000, 4100, 5100, 6100, 7300, 8500});
constexpr auto kCase14Marks = beatMarks({400, 1100, 1800, 2500, 3200, 3900, 4600, 5300, 6000, 6700, 7400, 8100, 8800,
                                         9500});
constexpr auto kCase15Marks = beatMarks({900, 3100, 5300, 7500, 9700});
constexpr auto kCase16Marks = beatMarks({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});

constexpr auto kCase17Marks = beatMarks({700, 1800, 2900, 3400, 4500, 5600, 6200, 7300, 8400, 9500});
// Sinus at 0.77 s; the junctional beats 0.41 s after the sinus beat before them, their P' just
// clear of its T wave. The retrograde P' resets the sinus node: the next sinus P wave comes one
// full cycle after it (a pause that is not fully compensatory).
constexpr double kCase17Shifts[] = {-4, -4, -4, 1, 7, 7, 6, 11, 11, 11};

constexpr auto kCase18Marks = beatMarks({200, 2100, 4000, 5900, 7800});
constexpr auto kCase19Marks = beatMarks({300, 1100, 2000, 2800, 3700, 4500, 5300, 6200, 7000, 7900, 8700, 9500});
constexpr auto kCase20Marks = beatMarks({500, 1500, 2600, 3700, 4800, 5800, 6900, 8000, 9100});

constexpr auto kCase21Marks = beatMarks({700, 1900, 4000, 5200, 7300, 8600});
// The last beat's peak sits early in its window so that its group repeats the others.
constexpr double kCase21Shifts[] = {3, 3, 3, 3, 3, -4};
// 3:2: PR 0.20 s, then 0.28 s, then a P wave that is not conducted.
constexpr double kCase21Prs[] = {0.20, 0.28, 0.20, 0.28, 0.20, 0.28};

constexpr auto kCase22Marks = beatMarks({400, 2400, 4400, 6400, 8400});
constexpr auto kCase23Marks = beatMarks({700, 3200, 5700, 8200});
constexpr auto kCase24Marks = beatMarks({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});
constexpr auto kCase25Marks = beatMarks({300, 1400, 2600, 3700, 4900, 6000, 7100, 8200, 9300});
constexpr auto kCase26Marks = beatMarks({900, 3300, 5800, 8400});
constexpr auto kCase27Marks = beatMarks({900, 2200, 3500, 4800, 6100, 7400, 8700, 10000});

using enum CaseItem;
using enum IconVariant;
using enum UncoverTest;
using enum ecg::Rhythm;

// The cases in order, one row each, giving what differs from the defaults of CaseRecord (title
// placement 1680/6375 centred, answer box at 5160/3720, ten picture slots, every slot its own
// text, music A, the plain computer icon, credits every 100 ms, the sweep's defaults). The
// comment above a row says what its strip shows.
//   monitor       sweepRow(coverLimit, barLimitUncover, barLimitSweep, uncoverTests, marks, {exceptions})
//   pictureSlots  listed({slot 1, slot 2, …}), five to a line
//   trace         the rhythm and one letter per beat mark (see RhythmRow), with the beats' cadence,
//                 shifts and emphasis
constexpr auto kCases = std::to_array<CaseRecord>({
    // Three sinus beats, a regular run of ten ectopic atrial beats at about 180/min whose P′
    // merge with the preceding T, two sinus beats.
    {.number = 1, .screen = "Form2", .title = "病历1  阵发性房性心动过速", .titleLeft = 1560,
     .titleCentred = false, .nextCaption = "病历2", .itemPicture = kSevenSlotItemPictures,
     .texts = texts(1, {{AR, "1.VR"}}),
     .monitor = sweepRow(9600, 9700, 9700, Cover, kCase1Marks, {.sweepMarks = kCase1SweepMarks, .barClickHides = true}),
     .pictureSlots = listed({px(632, 108), px(632, 108), px(632, 107), px(632, 107), px(632, 107),
                             px(632, 107), px(632, 107)}),
     .trace = {.rhythm = ParoxysmalAtrialTachycardia, .beats = "NNNAAAAAAAAAANN", .cadence = {"...0123456789.."}}},
    // Early P′ and narrow QRS, the sinus rhythm reset after each.
    {.number = 2, .screen = "Form3", .title = "病历2  房性早搏", .titleLeft = 1560, .nextCaption = "病历3",
     .texts = texts(2, {{RR, "2.PP"}, {AR, "2.VR"}}), .music = Cue::MusicB,
     .monitor = sweepRow(10300, 10300, 10300, Bar, kCase2Marks, {.barClickHides = true}),
     .pictureSlots = listed({px(633, 107), px(633, 107), px(631, 107), top600(632, 113), px(633, 107),
                             px(632, 107), px(632, 107), px(632, 105), top600(632, 116), px(632, 107)}),
     .trace = {.rhythm = AtrialPrematureBeats, .beats = "NNNNANNAN", .shifts = kCase2Shifts, .emphasis = "....O..O."}},
    // 4:1, F waves at about 340/min.
    {.number = 3, .screen = "Form4", .title = "病历3  心房扑动", .nextCaption = "病历4",
     .texts = texts(3, {{AR, "3.VR"}}), .answerLeft = 5040, .music = Cue::MusicB,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase3Marks),
     .pictureSlots = listed({px(631, 106), px(631, 106), px(631, 106), px(631, 107), px(633, 107),
                             px(633, 108), px(632, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = AtrialFlutter, .beats = "NNNNNNNNNN"}},
    {.number = 4, .screen = "Form5", .title = "病历4  心房颤动", .nextCaption = "病历5",
     .texts = texts(4), .answerLeft = 5040, .music = Cue::MusicB,
     .monitor = sweepRow(9400, 10000, 9400, Cover, kCase4Marks, {.barClickHides = true}),
     .pictureSlots = listed({px(632, 107), px(632, 107), same(2), px(632, 107), same(2),
                             same(2), px(633, 107), same(2), same(4), same(2)}),
     .trace = {.rhythm = AtrialFibrillation, .beats = "NNNNNNNNN"}},
    // Fully compensatory pauses and one coupling interval; the sinus P wave due within each
    // premature beat is hidden in it. The strip's top 120 twips stay uncovered.
    {.number = 5, .screen = "Form6", .title = "病历5  室性早搏", .nextCaption = "病历6",
     .texts = texts(5, {{RR, "5.PP"}, {AR, "5.VR"}}), .answerLeft = 5040, .music = Cue::MusicB,
     .monitor = sweepRow(9400, 9400, 9400, Bar, kCase5Marks,
                         {.coverTop = 840, .coverHeight = 1455, .barTop = 840, .barHeight = 1455}),
     .pictureSlots = listed({px(633, 109), px(632, 107), px(631, 106), top600(632, 114), top600(632, 107),
                             px(632, 107), px(632, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = VentricularPrematureBeats, .beats = "NVpNNNNNVpNN",
               .cadence = {"0.23456.89", ".1.....7.."}}},
    // Three shapes, three coupling intervals.
    {.number = 6, .screen = "Form7", .title = "病历6  多源性室早", .nextCaption = "病历7",
     .texts = texts(6, {{P, "5.P"}, {QRS, "5.QRS"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"},
                        {AR, "5.VR"}}),
     .answerLeft = 5040, .music = Cue::MusicB,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase6Marks),
     .pictureSlots = listed({px(632, 108), px(631, 106), px(632, 107), top600(631, 117), px(631, 106),
                             px(631, 106), px(631, 106), same(3), same(4), same(2)}),
     .trace = {.rhythm = MultifocalVentricularPrematureBeats, .beats = "NVpNNNWpNNUpNN", .shifts = kCase6Shifts}},
    // A fixed coupling interval.
    {.number = 7, .screen = "Form8", .title = "病历7  室早二联律", .nextCaption = "病历8",
     .texts = texts(7, {{P, "5.P"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"}, {AR, "5.VR"},
                        {CAUSE, "6.CAUSE"}}),
     .answerLeft = 5040, .answerTop = 3600, .music = Cue::MusicB,
     .monitor = sweepRow(9500, 9500, 9500, Bar, kCase7Marks),
     .pictureSlots = listed({px(632, 108), px(631, 107), px(631, 106), top600(631, 117), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = VentricularBigeminy, .beats = "NVpNVpNVpNVpNVp", .cadence = {"0.2.4.6.8.", ".1.3.5.7.9"}}},
    // One focus: the notched shape, whose slow upstroke hides the sinus P wave due at its start.
    {.number = 8, .screen = "Form9", .title = "病历8  室早三联律", .nextCaption = "病历9",
     .texts = texts(8, {{P, "5.P"}, {VR, "5.VR"}, {PP, "5.PP"}, {RR, "5.PP"}, {PR, "5.PR"}, {AR, "5.VR"},
                        {CAUSE, "6.CAUSE"}, {TREAT, "7.TREAT"}}),
     .music = Cue::MusicB,
     .monitor = sweepRow(9800, 9800, 9800, Bar, kCase8Marks),
     .pictureSlots = listed({px(632, 108), px(632, 108), px(631, 107), top600(632, 112), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), px(631, 107)}),
     .trace = {.rhythm = VentricularTrigeminy, .beats = "NUpNNUpNNUpN", .shifts = kCase8Shifts,
               .emphasis = ".O..O..O."}},
    // About 170/min after four sinus beats at about 120/min. The strip shows sinus P waves before
    // the tachycardia, so the PP interval and the atrial rhythm say so in a text of their own; the
    // bare "测不出" stays with case 19, whose P′ waves are hidden.
    {.number = 9, .screen = "Form10", .title = "病历9  室性心动过速", .nextCaption = "病历10",
     .texts = texts(9, {{PP, "9.AR"}}),
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase9Marks),
     .pictureSlots = listed({px(632, 108), px(632, 108), px(631, 107), px(631, 107), same(3),
                             same(3), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = VentricularTachycardia, .beats = "NNNNVVVVVVVVVVVVVV"}},
    // The marks ride on the fibrillation waves; starting the monitor leaves the music playing.
    {.number = 10, .screen = "Form11", .title = "病历10  心室颤动", .nextCaption = "病历11", .texts = texts(10),
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase10Marks, {.startStopsMusic = false}),
     .pictureSlots = listed({px(632, 108), px(631, 107), same(2), same(2), same(2),
                             same(2), same(2), same(2), same(2), same(2)}),
     .trace = {.rhythm = VentricularFibrillation, .beats = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}},
    // Two agonal complexes, then a flat line under the alarm marks. The strip shows the two
    // complexes: its QRS, VR and RR say so in texts of their own; the items with nothing drawn
    // show "无". The strip's top 120 twips stay uncovered.
    {.number = 11, .screen = "Form12", .title = "病历11  心搏骤停", .nextCaption = "病历12",
     .texts = texts(11, {{P, "10.P"}, {PP, "10.P"}, {PR, "10.P"}, {AR, "10.P"}}),
     .monitor = sweepRow(19000, 19000, 19000, Bar, kCase11Marks,
                         {.coverTop = 840, .coverHeight = 1455, .barTop = 840, .barHeight = 1455}),
     .pictureSlots = listed({px(632, 108), px(631, 107), same(2), same(2), same(2),
                             same(2), same(2), same(2), same(2), same(2)}),
     .trace = {.rhythm = CardiacArrest, .beats = "XX-----------------", .shifts = kCase11Shifts, .leadIn = false}},
    {.number = 12, .screen = "Form13", .title = "病历12  窦性停搏", .nextCaption = "病历13",
     .texts = texts(12, {{RR, "12.PP"}, {AR, "12.VR"}}), .answerTop = 3600,
     .monitor = sweepRow(9600, 9600, 9600, Bar, kCase12Marks),
     .pictureSlots = listed({px(632, 107), px(632, 107), px(632, 107), px(632, 106), px(632, 107),
                             px(632, 107), px(632, 107), same(3), same(4), px(632, 107)}),
     .trace = {.rhythm = SinusArrest, .beats = "NNNNNNN", .shifts = kCase12Shifts, .emphasis = "..>...."}},
    // P-P from 0.71 to 0.99 s.
    {.number = 13, .screen = "Form14", .title = "病历13  窦性心律不齐", .nextCaption = "病历14",
     .texts = texts(13, {{AR, "13.VR"}}), .answerLeft = 5040, .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(9600, 9600, 9600, Bar, kCase13Marks),
     .pictureSlots = listed({px(630, 107), px(630, 107), px(632, 106), px(632, 106), px(632, 106),
                             px(632, 107), px(632, 107), same(3), same(4), px(632, 106)}),
     .trace = {.rhythm = SinusArrhythmia, .beats = "NNNNNNNN", .emphasis = "[..[...."}},
    // About 120/min.
    {.number = 14, .screen = "Form15", .title = "病历14  窦性心动过速", .nextCaption = "病历15",
     .texts = texts(14, {{P, "13.P"}, {QRS, "13.QRS"}, {PR, "13.PR"}, {AR, "14.VR"}}), .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(9800, 9800, 9800, Bar, kCase14Marks),
     .pictureSlots = listed({px(630, 106), px(632, 106), px(631, 106), px(631, 106), px(632, 107),
                             px(632, 106), px(632, 106), same(3), same(4), px(632, 106)}),
     .trace = {.rhythm = SinusTachycardia, .beats = "NNNNNNNNNNNNNN", .emphasis = "....[........."}},
    // About 39/min.
    {.number = 15, .screen = "Form16", .title = "病历15  窦性心动过缓", .nextCaption = "病历16",
     .texts = texts(15, {{P, "13.P"}, {QRS, "13.QRS"}, {VR, "14.VR"}, {PR, "13.PR"}, {AR, "14.VR"}}),
     .answerLeft = 5040, .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(11000, 11000, 11000, Bar, kCase15Marks),
     .pictureSlots = listed({px(632, 106), px(632, 106), px(632, 106), top600(632, 115), px(631, 105),
                             px(631, 106), px(631, 106), same(3), same(4), px(631, 105)}),
     .trace = {.rhythm = SinusBradycardia, .beats = "NNNNN", .emphasis = ".[..."}},
    // About 71/min; also the title screen's strip.
    {.number = 16, .screen = "Form17", .title = "病历16  正常心电图", .nextCaption = "病历17",
     .texts = texts(16, {{P, "13.P"}, {AR, "16.VR"}}), .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(9600, 9600, 9600, Bar, kCase16Marks),
     .pictureSlots = listed({px(632, 106), px(633, 106), px(631, 106), px(631, 107), px(633, 107),
                             px(631, 106), px(632, 105), same(3), same(4), same(2)}),
     .trace = {.rhythm = NormalSinusRhythm, .beats = "NNNNNNNN"}},
    // Early narrow QRS with an inverted P′ just before it.
    {.number = 17, .screen = "Form18", .title = "病历17  交界性早搏", .nextCaption = "病历18",
     .texts = texts(17, {{RR, "17.PP"}, {AR, "17.VR"}}), .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(9900, 9900, 9900, Bar, kCase17Marks),
     .pictureSlots = listed({px(631, 107), px(631, 106), px(630, 107), px(632, 107), px(631, 105),
                             same(3), px(631, 106), same(3), same(4), px(631, 106)}),
     .trace = {.rhythm = JunctionalPrematureBeats, .beats = "NNNJNNJNNN", .shifts = kCase17Shifts,
               .emphasis = "...O..O..."}},
    // Escape rhythm at about 45/min, inverted P′ with P′R 0.10 s. The retrograde P′ waves are drawn
    // and measurable here, so the atrial rhythm has a text of its own rather than the "cannot be
    // measured" of case 9.
    {.number = 18, .screen = "Form19", .title = "病历18  交界性心律", .nextCaption = "病历19",
     .texts = texts(18, {{QRS, "17.QRS"}}), .windowIcon = ComputerWithTrace,
     .monitor = sweepRow(9500, 9500, 9500, Bar, kCase18Marks),
     .pictureSlots = listed({px(632, 107), px(632, 107), px(631, 106), px(631, 106), px(631, 106),
                             same(3), px(631, 106), same(3), same(4), same(2)}),
     .trace = {.rhythm = JunctionalRhythm, .beats = "JJJJJ"}},
    // Non-paroxysmal, about 100/min, the P′ hidden in the QRS.
    {.number = 19, .screen = "Form20", .title = "病历19  交界性心动过速", .nextCaption = "病历20",
     .texts = texts(19, {{QRS, "17.QRS"}, {VR, "18.VR"}, {PP, "9.PP"}, {PR, "18.PR"}, {AR, "9.PP"}}),
     .windowIcon = ComputerWithTrace, .creditsMs = 200,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase19Marks),
     .pictureSlots = listed({px(632, 106), px(632, 106), px(631, 106), px(631, 106), same(3),
                             same(3), px(631, 106), same(3), same(4), same(2)}),
     .trace = {.rhythm = JunctionalTachycardia, .beats = "JJJJJJJJJJJJ", .cadence = {"0123456789ab"},
               .retrograde = 0.01}},
    // PR 0.28 s.
    {.number = 20, .screen = "Form21", .title = "病历20  一度房室传导阻滞", .nextCaption = "病历21",
     .texts = texts(20, {{P, "13.P"}, {QRS, "13.QRS"}, {VR, "14.VR"}, {RR, "20.PP"}, {AR, "14.VR"}}),
     .creditsMs = 200,
     .monitor = sweepRow(9700, 9700, 10000, Bar, kCase20Marks),
     .pictureSlots = listed({px(632, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = FirstDegreeAvBlock, .beats = "NNNNNNNNN", .cadence = {"012345678"}}},
    // 3:2.
    {.number = 21, .screen = "Form22", .title = "病历21  二度Ⅰ型房室传导阻滞", .titleLeft = 1080, .titleWidth = 7455,
     .nextCaption = "病历22", .texts = texts(21, {{VR, "13.VR"}, {AR, "14.VR"}}), .creditsMs = 200,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase21Marks),
     .pictureSlots = listed({px(632, 106), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = SecondDegreeAvBlockTypeI, .beats = "NNpNNpNNp", .shifts = kCase21Shifts, .prs = kCase21Prs}},
    // 2:1, PR constant.
    {.number = 22, .screen = "Form23", .title = "病历22  二度Ⅱ型房室传导阻滞", .titleLeft = 1200, .titleWidth = 7215,
     .nextCaption = "病历23", .texts = texts(22, {{PP, "21.PP"}, {AR, "14.VR"}}), .causesKeepsStrip = true,
     .creditsMs = 200,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase22Marks),
     .pictureSlots = listed({px(632, 107), px(632, 107), px(631, 107), px(631, 107), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = SecondDegreeAvBlockTypeII, .beats = "NpNpNpNpNp"}},
    // P waves at 75/min, wide escape complexes at 34/min. The strip's bottom 150 twips stay
    // uncovered; the bar keeps 1575.
    {.number = 23, .screen = "Form24", .title = "病历23   三度房室传导阻滞", .nextCaption = "病历24",
     .texts = texts(23, {{AR, "23.VR"}}), .creditsMs = 200,
     .monitor = sweepRow(10000, 10000, 10000, Bar, kCase23Marks, {.coverHeight = 1455}),
     .pictureSlots = listed({px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), same(2)}),
     .trace = {.rhythm = ThirdDegreeAvBlock, .beats = "EEEE"}},
    {.number = 24, .screen = "Form25", .title = "病历24  右束支传导阻滞", .nextCaption = "病历25",
     .texts = texts(24, {{P, "13.P"}, {VR, "23.VR"}, {PP, "20.PP"}, {RR, "20.PP"}, {AR, "23.VR"}}),
     .music = Cue::MusicB, .creditsMs = 200,
     .monitor = sweepRow(9600, 9600, 9600, Bar, kCase24Marks),
     .pictureSlots = listed({px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                             px(631, 107), px(631, 107), same(3), same(4), px(631, 107)}),
     .trace = {.rhythm = RightBundleBranchBlock, .beats = "NNNNNNNN", .emphasis = "..O..O.."}},
    {.number = 25, .screen = "Form26", .title = "病历25  左束支传导阻滞", .nextCaption = "病历26",
     .texts = texts(25, {{P, "13.P"}, {VR, "23.VR"}, {PP, "20.PP"}, {RR, "20.PP"}, {PR, "24.PR"}, {AR, "23.VR"}}),
     .music = Cue::MusicB, .creditsMs = 200,
     .monitor = sweepRow(10100, 10100, 10100, Bar, kCase25Marks),
     .pictureSlots = listed({px(633, 109), px(631, 107), px(631, 107), top600(632, 112), px(631, 107),
                             px(631, 107), top600(632, 112), same(3), same(4), top600(632, 112)}),
     .trace = {.rhythm = LeftBundleBranchBlock, .beats = "NNNNNNNNN", .cadence = {"012345678"},
               .emphasis = "..O..O..."}},
    // Slow, wide, slowing complexes, no P waves. One paragraph, shown by the atrial items and, with a
    // blank in front, as the summary, says what the strip shows and that only the bedside finds
    // whether the pulse is missing; the QRS, the ventricular rhythm and the RR interval, which the
    // strip lets a student measure, say what they measure in texts of their own.
    {.number = 26, .screen = "Form27", .title = "病历26  无搏动心电", .nextCaption = "病历27",
     .texts = texts(26, {{PP, "26.P"}, {PR, "26.P"}, {AR, "26.P"}}), .music = Cue::MusicB, .creditsMs = 200,
     .monitor = sweepRow(19000, 19000, 19000, Bar, kCase26Marks),
     .pictureSlots = listed({px(633, 109), px(631, 105), same(2), same(2), same(2),
                             same(2), same(2), same(2), same(2), same(2)}),
     .trace = {.rhythm = PulselessElectricalActivity, .beats = "IIII"}},
    // A short PR (0.085 s) into a delta wave that slurs the R's upstroke, wide QRS.
    {.number = 27, .screen = "Form31", .title = "病历27  预激综合症", .titleLeft = 1800, .titleCentred = false,
     .nextCaption = "测验题", .itemPicture = kSevenSlotItemPictures, .texts = texts(27, {{RR, "27.PP"}, {AR, "27.VR"}}),
     .monitor = sweepRow(10400, 10400, 10400, Cover, kCase27Marks, {.barClickHides = true}),
     .pictureSlots = listed({px(632, 107), px(632, 107), px(632, 107), px(632, 107), px(632, 107),
                             px(632, 107), px(632, 107)}),
     .trace = {.rhythm = PreExcitation, .beats = "NNNNNNNN"}},
});
static_assert(std::tuple_size_v<decltype(kCases)> == kCaseCount, "one record for each case");

constexpr bool everyCase(bool (*test)(const CaseRecord &))
{
    for (const CaseRecord &c : kCases)
        if (!test(c))
            return false;
    return true;
}

constexpr bool numberedInOrder()
{
    for (std::size_t i = 0; i < kCases.size(); ++i)
        if (kCases[i].number != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(numberedInOrder(), "the records are in case order, numbered 1 to 27");

static_assert(everyCase([](const CaseRecord &c) { return marksFitLimits(c.monitor); }),
              "every mark a multiple of 100, ascending, within the limit it is tested against");

// One letter per mark besides the 'p' of P waves between them, the same number of marks in both
// phases, and no more shifts, cadence or emphasis than marks.
constexpr bool beatsFitMarks(const CaseRecord &c)
{
    const std::size_t marks = c.monitor.uncoverMarks.size();
    std::size_t letters = 0;
    for (const char b : c.trace.beats)
        letters += b != 'p';
    return letters == marks && c.monitor.sweepMarks.size() == marks && c.trace.shifts.size() <= marks &&
           c.trace.cadence[0].size() <= marks && c.trace.cadence[1].size() <= marks &&
           c.trace.emphasis.size() <= marks;
}
static_assert(everyCase(beatsFitMarks), "one beat for each beat mark");

constexpr bool itemsShowTheirSlots(const CaseRecord &c)
{
    for (const int slot : c.itemPicture)
        if (slot < 1 || slot > c.pictureSlots.slotCount)
            return false;
    return true;
}
static_assert(everyCase(itemsShowTheirSlots), "every item button shows a slot its case has");

constexpr bool eachRhythmTaughtOnce()
{
    for (std::size_t r = 0; r < ecg::kRhythmCount; ++r) {
        int teaching = 0;
        for (const CaseRecord &c : kCases)
            teaching += c.trace.rhythm == static_cast<ecg::Rhythm>(r);
        if (teaching != 1)
            return false;
    }
    return true;
}
static_assert(eachRhythmTaughtOnce(), "each rhythm is taught by one case");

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

const CaseRecord &caseTeaching(ecg::Rhythm rhythm)
{
    const auto found =
        std::find_if(kCases.begin(), kCases.end(), [rhythm](const CaseRecord &r) { return r.trace.rhythm == rhythm; });
    QUORVEL_CHECK(found != kCases.end());
    return *found;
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
