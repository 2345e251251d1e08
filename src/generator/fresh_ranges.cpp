#include "generator/fresh_strip.h"

#include "common/check.h"

#include <tuple>

namespace fresh {
namespace {

using enum ecg::Rhythm;
using enum Layout;

// The ranges of the fresh strips, one row per rhythm in the order of the rhythms: within the
// textbook's ranges and clear of their boundaries, so that no strip can be named two ways. Rates
// per minute, times in seconds, couplings as fractions of the sinus cycle, pauses in cycles.
// Where a range is narrower than the criteria allow, the comment says why.
constexpr auto kRanges = std::to_array<FreshRange>({
    // A run of five or more P′ beats at 160 to 200 between sinus beats (faster, each P′ runs into
    // the QRS before it); the run's first P′ early, on the down-slope of the T wave before it,
    // where it shows.
    {.rhythm = ParoxysmalAtrialTachycardia, .layout = Run, .rate = {65, 95}, .runRate = {160, 200},
     .pPrimeOnT = {0.05, 0.08}, .count = {5, 12}},
    // One to three early beats, each with its P′ after the T wave before it.
    {.rhythm = AtrialPrematureBeats, .layout = Premature, .rate = {65, 85}, .coupling = {0.60, 0.78}, .count = {1, 3}},
    // F waves at 260 to 340 (at 2:1, to 290: faster, too few show between the beats), conducted
    // 2:1 to 4:1, fixed or varying.
    {.rhythm = AtrialFlutter, .layout = Flutter, .atrialRate = {260, 340}, .count = {2, 4}},
    // Mean ventricular response 80 to 105 (each RR 0.62 to 1.45 of the mean cycle): faster, too
    // little of the f waves shows between the beats to read them.
    {.rhythm = AtrialFibrillation, .layout = Irregular, .rate = {80, 95}},
    // One or two, three sinus beats at least between them: no fixed pattern.
    {.rhythm = VentricularPrematureBeats, .layout = Premature, .rate = {65, 95}, .coupling = {0.50, 0.72},
     .count = {1, 2}},
    // Two or three of two or three shapes at different couplings, in no fixed pattern.
    {.rhythm = MultifocalVentricularPrematureBeats, .layout = Multifocal, .rate = {65, 95}, .coupling = {0.48, 0.74},
     .count = {2, 3}},
    {.rhythm = VentricularBigeminy, .layout = Bigeminy, .rate = {65, 95}, .coupling = {0.50, 0.72}},
    // At 75 or more, three premature beats fit on the strip.
    {.rhythm = VentricularTrigeminy, .layout = Trigeminy, .rate = {75, 95}, .coupling = {0.50, 0.72}},
    // 130 to 240 throughout, or breaking in on a sinus rhythm of 65 to 95.
    {.rhythm = VentricularTachycardia, .layout = Tachycardia, .rate = {65, 95}, .runRate = {130, 240}},
    // Crests at 220 (coarse) to 360 (finer) per minute, never regular (faster, the engine's waves
    // come too evenly spaced).
    {.rhythm = VentricularFibrillation, .layout = Crests, .rate = {220, 360}},
    // Asystole: no QRS anywhere, a line with a slight, slow wander of its own on every strip; on
    // some strips P waves at 50 to 85 (ventricular standstill). No agonal complex: a strip with an
    // organised complex on it could be read as pulseless electrical activity.
    {.rhythm = CardiacArrest, .layout = Standstill, .atrialRate = {50, 85}},
    // A pause of 2.55 to 2.68 or 3.32 to 3.55 cycles: at least 2.5 PP (with the pixels' rounding) and
    // 10 % off any multiple.
    {.rhythm = SinusArrest, .layout = Pause, .rate = {65, 95}, .pause = {2.55, 3.55}},
    // The cycle swings by ± 14 to 22 % with breathing: PP varying by 0.16 s or more. The mean rate
    // well within the normal range: a slow one would read as sinus bradycardia as well.
    {.rhythm = SinusArrhythmia, .layout = Breathing, .rate = {68, 88}, .swing = {0.14, 0.22}},
    // Faster, the P wave runs into the T wave before it.
    {.rhythm = SinusTachycardia, .rate = {110, 125}},
    {.rhythm = SinusBradycardia, .rate = {40, 55}},
    {.rhythm = NormalSinusRhythm, .rate = {65, 95}},
    // One or two, three sinus beats at least between them.
    {.rhythm = JunctionalPrematureBeats, .layout = Premature, .rate = {65, 95}, .coupling = {0.52, 0.70},
     .count = {1, 2}},
    {.rhythm = JunctionalRhythm, .rate = {42, 58}},
    // The non-paroxysmal form at 100 to 125, though the criteria allow 75 to 125: below 100 a
    // strip reads as accelerated junctional rhythm as well, a name between junctional rhythm (to
    // 60) and this one.
    {.rhythm = JunctionalTachycardia, .rate = {100, 125}},
    // PR 0.27 to 0.40 s (a P wave's smooth start reads some hundredths of a second late: 0.24 would
    // read as 0.21), and the P wave after the T wave before it (at 65 to 90 per minute).
    {.rhythm = FirstDegreeAvBlock, .rate = {65, 90}, .pr = {0.27, 0.40}},
    // Groups of 3:2 or 4:3 (5:4 leaves no room for two groups on the strip with every P wave after
    // the T wave before it); the PR lengthens by 0.06 s or more before the drop.
    {.rhythm = SecondDegreeAvBlockTypeI, .layout = Wenckebach, .atrialRate = {63, 82}, .pr = {0.14, 0.20},
     .prStep = {0.06, 0.09}, .count = {3, 4}},
    // Groups of 3:2 or 4:3: two conducted beats in a row at least, at a constant PR.
    {.rhythm = SecondDegreeAvBlockTypeII, .layout = Mobitz, .atrialRate = {65, 86}, .pr = {0.14, 0.20},
     .count = {3, 4}},
    // P waves at 65 to 95, a junctional escape at 42 to 55 or a ventricular one at 28 to 38 (three
    // beats on the strip), the atria 35 % faster at least and never at a whole multiple.
    {.rhythm = ThirdDegreeAvBlock, .layout = Complete, .rate = {28, 55}, .atrialRate = {65, 95}},
    {.rhythm = RightBundleBranchBlock, .rate = {65, 95}},
    {.rhythm = LeftBundleBranchBlock, .rate = {65, 95}},
    // An organised rhythm: slow, wide complexes.
    {.rhythm = PulselessElectricalActivity, .rate = {24, 38}},
    {.rhythm = PreExcitation, .rate = {65, 95}},
});
static_assert(std::tuple_size_v<decltype(kRanges)> == ecg::kRhythmCount, "one row for each rhythm");

constexpr bool inRhythmOrder()
{
    for (std::size_t i = 0; i < kRanges.size(); ++i)
        if (kRanges[i].rhythm != static_cast<ecg::Rhythm>(i))
            return false;
    return true;
}
static_assert(inRhythmOrder(), "the rows in the order of the rhythms");

} // namespace

const FreshRange &freshRange(ecg::Rhythm rhythm)
{
    const auto i = static_cast<std::size_t>(rhythm);
    QUORVEL_CHECK(i < kRanges.size());
    return kRanges[i];
}

} // namespace fresh
