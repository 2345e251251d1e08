#include "rhythm/rhythms.h"

#include "common/case_count.h"
#include "common/check.h"

#include <array>
#include <tuple>

namespace ecg {
namespace {

using enum ComplexShape;
using enum AtrialActivity;

// The first complex late in its window, so that it starts on the strip.
constexpr double kCase11Shifts[] = {11, 3};
// The premature beats as early as their windows allow.
constexpr double kCase2Shifts[] = {3, 3, 3, 3, -4, 3, 3, -4, 3};
// Sinus at 0.77 s; the junctional beats 0.41 s after the sinus beat before them, their P'
// just clear of its T wave. The retrograde P' resets the sinus node: the next sinus P wave comes
// one full cycle after it (a pause that is not fully compensatory).
constexpr double kCase17Shifts[] = {-4, -4, -4, 1, 7, 7, 6, 11, 11, 11};
// Multifocal: sinus at 0.64 s, three foci at three coupling intervals, 0.41, 0.48 and 0.55 s,
// each premature beat early enough that the sinus P wave due within it is hidden in it.
constexpr double kCase6Shifts[] = {2, 1, 3, 3, 4, 2, 5, 5, 10, 0, 0};
// Trigeminy: each sinus beat before a premature beat late in its window, the premature beat
// early in its own; coupling 0.60 s against a sinus cycle of 0.70 to 0.79 s (quickening a little
// along the strip, as the windows demand), the pause after it closing two sinus cycles.
constexpr double kCase8Shifts[] = {12, -3, 8, 10, 2, 6, 10, -5, 2};
// Wenckebach 3:2: PR 0.20 s, then 0.28 s, then a P wave that is not conducted.
constexpr double kCase21Prs[] = {0.20, 0.28, 0.20, 0.28, 0.20, 0.28};
// The last beat's peak sits early in its window so that its group repeats the others.
constexpr double kCase21Shifts[] = {3, 3, 3, 3, 3, -4};
// The beats before the pause late in their windows, those after it early: the pause
// comes out at 2.2 P-P intervals, not an exact multiple as a sinoatrial block would.
constexpr double kCase12Shifts[] = {-4, -4, -4, 11, 11, 11, 11};

// The marks of each case and the rhythm that puts a complex at each of them.
const auto kRows = std::to_array<RhythmRow>({
    // 1 paroxysmal atrial tachycardia: three sinus beats, a regular run of ten ectopic atrial
    // beats at about 180/min whose P' merge with the preceding T, two sinus beats.
    {.beats = "NNNAAAAAAAAAANN", .ectopicPr = 0.12, .cadence = {"...0123456789.."}},
    // 2 atrial premature beats: early P' and narrow QRS, the sinus rhythm reset after it.
    {.beats = "NNNNANNAN", .shifts = kCase2Shifts, .emphasis = "....O..O."},
    // 3 atrial flutter, 4:1: F waves at about 340/min; the low T waves leave the sawtooth
    // unbroken from one QRS to the next.
    {.beats = "NNNNNNNNNN", .atrial = Flutter, .tScale = 0.35},
    // 4 atrial fibrillation.
    {.beats = "NNNNNNNNN", .atrial = Fibrillation},
    // 5 ventricular premature beats with fully compensatory pauses and one coupling interval;
    // the sinus P wave due within each premature beat is hidden in it.
    {.beats = "NVpNNNNNVpNN", .cadence = {"0.23456.89", ".1.....7.."}},
    // 6 multifocal ventricular premature beats: three shapes, three coupling intervals.
    {.beats = "NVpNNNWpNNUpNN", .shifts = kCase6Shifts},
    // 7 ventricular bigeminy with a fixed coupling interval.
    {.beats = "NVpNVpNVpNVpNVp", .cadence = {"0.2.4.6.8.", ".1.3.5.7.9"}},
    // 8 ventricular trigeminy, one focus (the notched shape, whose slow upstroke hides the sinus
    // P wave due at its start).
    {.beats = "NUpNNUpNNUpN", .shifts = kCase8Shifts, .emphasis = ".O..O..O."},
    // 9 ventricular tachycardia at about 170/min after four sinus beats at about 120/min; the
    // sinus P waves march on through the run, unrelated to the QRS (AV dissociation).
    {.beats = "NNNNVVVVVVVVVVVVVV", .sinusMarchesOn = true},
    // 10 ventricular fibrillation: the marks ride on the fibrillation waves.
    {.beats = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", .atrial = Silent},
    // 11 cardiac arrest: two agonal complexes, then a flat line under the alarm marks.
    {.beats = "XX-----------------", .atrial = Silent, .shifts = kCase11Shifts, .leadIn = false},
    // 12 sinus arrest.
    {.beats = "NNNNNNN", .shifts = kCase12Shifts, .emphasis = "..>...."},
    // 13 sinus arrhythmia: P-P from 0.71 to 0.99 s.
    {.beats = "NNNNNNNN", .emphasis = "[..[...."},
    // 14 sinus tachycardia, about 120/min.
    {.beats = "NNNNNNNNNNNNNN", .emphasis = "....[........."},
    // 15 sinus bradycardia, about 39/min.
    {.beats = "NNNNN", .emphasis = ".[..."},
    // 16 normal sinus rhythm, about 71/min; also the title screen's strip.
    {.beats = "NNNNNNNN"},
    // 17 junctional premature beats: early narrow QRS with an inverted P' just before it.
    {.beats = "NNNJNNJNNN", .shifts = kCase17Shifts, .emphasis = "...O..O..."},
    // 18 junctional escape rhythm, about 45/min, inverted P' with P'R 0.10 s.
    {.beats = "JJJJJ"},
    // 19 non-paroxysmal junctional tachycardia, about 100/min, the P' hidden in the QRS.
    {.beats = "JJJJJJJJJJJJ", .retrogradeStart = 0.01, .cadence = {"0123456789ab"}},
    // 20 first-degree AV block: PR 0.28 s.
    {.beats = "NNNNNNNNN", .pr = 0.28, .cadence = {"012345678"}},
    // 21 second-degree AV block type I, 3:2.
    {.beats = "NNpNNpNNp", .prs = kCase21Prs, .shifts = kCase21Shifts},
    // 22 second-degree AV block type II, 2:1: PR constant; the block lies below the His bundle,
    // so the conducted QRS is wide (a bundle-branch block), the sign that sets a 2:1 block
    // apart from type I.
    {.beats = "NpNpNpNpNp", .conducted = BundleBranch},
    // 23 third-degree AV block: P waves at 75/min, wide escape complexes at 34/min.
    {.beats = "EEEE", .atrial = Independent},
    // 24 right bundle-branch block, in lead V1 (rsR').
    {.beats = "NNNNNNNN", .conducted = RightBundle, .emphasis = "..O..O..", .lead = "V1"},
    // 25 left bundle-branch block, in lead V1 (rS with a broad, slurred S).
    {.beats = "NNNNNNNNN", .conducted = LeftBundle, .cadence = {"012345678"}, .emphasis = "..O..O...", .lead = "V1"},
    // 26 pulseless electrical activity: slow, wide, slowing complexes, no P waves.
    {.beats = "IIII", .atrial = Silent},
    // 27 pre-excitation: PR 0.09 s into a delta wave, wide QRS.
    {.beats = "NNNNNNNN", .conducted = Preexcited, .pr = 0.09},
});
static_assert(std::tuple_size_v<decltype(kRows)> == kCaseCount, "one row for each case");

} // namespace

const RhythmRow &rhythmRow(int caseNumber)
{
    QUORVEL_CHECK(caseNumber >= 1 && caseNumber <= kCaseCount);
    return kRows[static_cast<std::size_t>(caseNumber - 1)];
}

} // namespace ecg
