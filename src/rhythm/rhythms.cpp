#include "rhythm/rhythms.h"

#include "common/check.h"

#include <array>
#include <tuple>

namespace ecg {
namespace {

using enum Rhythm;
using enum Timing;
using enum AtrialActivity;
using enum ComplexShape;

// One row per rhythm, in the order of the enumeration; what is not given is a sinus-led rhythm's:
// paced, P waves per beat, narrow QRS, PR 0.16 s.
constexpr auto kTraits = std::to_array<RhythmTraits>({
    // The ectopic P′ 0.12 s before its QRS: in a run at about 180/min it merges with the T before it.
    {.rhythm = ParoxysmalAtrialTachycardia, .ectopicPr = 0.12},
    {.rhythm = AtrialPrematureBeats},
    // The low T waves leave the sawtooth unbroken from one QRS to the next.
    {.rhythm = AtrialFlutter, .timing = FlutterLed, .atrial = Flutter, .tScale = 0.35},
    {.rhythm = AtrialFibrillation, .timing = Irregular, .atrial = Fibrillation},
    {.rhythm = VentricularPrematureBeats},
    {.rhythm = MultifocalVentricularPrematureBeats},
    {.rhythm = VentricularBigeminy},
    {.rhythm = VentricularTrigeminy},
    // The sinus P waves march on through the run, unrelated to the QRS.
    {.rhythm = VentricularTachycardia, .sinusMarchesOn = true},
    {.rhythm = VentricularFibrillation, .timing = Crests, .ownBeat = "F", .atrial = Silent},
    {.rhythm = CardiacArrest, .timing = Once, .ownBeat = "X", .atrial = Silent},
    {.rhythm = SinusArrest},
    {.rhythm = SinusArrhythmia},
    {.rhythm = SinusTachycardia},
    {.rhythm = SinusBradycardia},
    {.rhythm = NormalSinusRhythm},
    {.rhythm = JunctionalPrematureBeats},
    {.rhythm = JunctionalRhythm, .ownBeat = "J"},
    {.rhythm = JunctionalTachycardia, .ownBeat = "J"},
    {.rhythm = FirstDegreeAvBlock, .pr = 0.28},
    {.rhythm = SecondDegreeAvBlockTypeI, .timing = AtrialLed},
    // The block lies below the His bundle, so the conducted QRS is wide (a bundle-branch block),
    // the sign that sets a 2:1 block apart from type I.
    {.rhythm = SecondDegreeAvBlockTypeII, .timing = AtrialLed, .conducted = BundleBranch},
    // P waves at their own rate, wide ventricular escape complexes.
    {.rhythm = ThirdDegreeAvBlock, .ownBeat = "E", .atrial = Independent},
    // rsR' in lead V1.
    {.rhythm = RightBundleBranchBlock, .conducted = RightBundle, .lead = "V1"},
    // rS with a broad, slurred S in lead V1.
    {.rhythm = LeftBundleBranchBlock, .conducted = LeftBundle, .lead = "V1"},
    // Slow, wide complexes, no P waves.
    {.rhythm = PulselessElectricalActivity, .ownBeat = "I", .atrial = Silent},
    // A short PR into a delta wave, wide QRS: the P wave's last hundredths of a second run on into
    // the delta wave, with no PR segment between them.
    {.rhythm = PreExcitation, .conducted = Preexcited, .pr = 0.085},
});
static_assert(std::tuple_size_v<decltype(kTraits)> == kRhythmCount, "one row for each rhythm");

constexpr bool inRhythmOrder()
{
    for (std::size_t i = 0; i < kTraits.size(); ++i)
        if (kTraits[i].rhythm != static_cast<Rhythm>(i))
            return false;
    return true;
}
static_assert(inRhythmOrder(), "the rows in the order of the rhythms");

} // namespace

const RhythmTraits &rhythmTraits(Rhythm rhythm)
{
    const auto i = static_cast<std::size_t>(rhythm);
    QUORVEL_CHECK(i < kTraits.size());
    return kTraits[i];
}

RhythmRow MarkedRhythm::row() const
{
    const RhythmTraits &traits = rhythmTraits(rhythm);
    RhythmRow r;
    r.beats = beats;
    r.conducted = traits.conducted;
    r.atrial = traits.atrial;
    r.pr = traits.pr;
    r.prs = prs;
    r.ectopicPr = traits.ectopicPr;
    r.retrogradeStart = retrograde.value_or(r.retrogradeStart);
    r.cadence = cadence;
    r.shifts = shifts;
    r.sinusMarchesOn = traits.sinusMarchesOn;
    r.tScale = traits.tScale;
    r.leadIn = leadIn;
    r.emphasis = emphasis;
    r.lead = traits.lead;
    return r;
}

} // namespace ecg
