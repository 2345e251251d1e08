#include "generator/fresh_strip.h"

#include "common/check.h"
#include "rhythm/random.h"

#include <tuple>

namespace fresh {
namespace {

using enum ecg::Rhythm;

struct Confusion {
    ecg::Rhythm rhythm;
    std::array<ecg::Rhythm, 3> takenFor;
};

// The three rhythms a student takes each rhythm for, in order of the rhythms: those whose criteria
// lie next to its own (a rate's boundary, a wave that looks alike, a pattern that is nearly the
// same).
constexpr auto kConfusions = std::to_array<Confusion>({
    // a regular narrow tachycardia: sinus, flutter's 2:1, junctional
    {ParoxysmalAtrialTachycardia, {SinusTachycardia, AtrialFlutter, JunctionalTachycardia}},
    // an early narrow beat: where its P′ lies tells atrial from junctional
    {AtrialPrematureBeats, {JunctionalPrematureBeats, VentricularPrematureBeats, SinusArrhythmia}},
    // F waves against f waves; at 2:1 a regular tachycardia
    {AtrialFlutter, {AtrialFibrillation, ParoxysmalAtrialTachycardia, SinusTachycardia}},
    // an irregular rhythm without P waves: flutter's varying ratio, frequent atrial premature beats
    {AtrialFibrillation, {AtrialFlutter, AtrialPrematureBeats, SinusArrhythmia}},
    {VentricularPrematureBeats, {AtrialPrematureBeats, JunctionalPrematureBeats, MultifocalVentricularPrematureBeats}},
    {MultifocalVentricularPrematureBeats, {VentricularPrematureBeats, VentricularBigeminy, VentricularTrigeminy}},
    {VentricularBigeminy, {VentricularTrigeminy, VentricularPrematureBeats, MultifocalVentricularPrematureBeats}},
    {VentricularTrigeminy, {VentricularBigeminy, VentricularPrematureBeats, MultifocalVentricularPrematureBeats}},
    // a wide tachycardia: fibrillation, a supraventricular one, flutter
    {VentricularTachycardia, {VentricularFibrillation, ParoxysmalAtrialTachycardia, AtrialFlutter}},
    // fine fibrillation against asystole
    {VentricularFibrillation, {VentricularTachycardia, CardiacArrest, AtrialFibrillation}},
    {CardiacArrest, {VentricularFibrillation, PulselessElectricalActivity, SinusArrest}},
    // a pause: a dropped beat of a block, the slow phase of breathing
    {SinusArrest, {SinusArrhythmia, SecondDegreeAvBlockTypeII, SinusBradycardia}},
    {SinusArrhythmia, {NormalSinusRhythm, AtrialFibrillation, SinusArrest}},
    {SinusTachycardia, {ParoxysmalAtrialTachycardia, AtrialFlutter, NormalSinusRhythm}},
    {SinusBradycardia, {JunctionalRhythm, NormalSinusRhythm, SinusArrest}},
    {NormalSinusRhythm, {SinusArrhythmia, SinusTachycardia, FirstDegreeAvBlock}},
    {JunctionalPrematureBeats, {AtrialPrematureBeats, VentricularPrematureBeats, JunctionalRhythm}},
    {JunctionalRhythm, {SinusBradycardia, JunctionalTachycardia, ThirdDegreeAvBlock}},
    {JunctionalTachycardia, {JunctionalRhythm, SinusTachycardia, ParoxysmalAtrialTachycardia}},
    {FirstDegreeAvBlock, {NormalSinusRhythm, SecondDegreeAvBlockTypeI, SecondDegreeAvBlockTypeII}},
    {SecondDegreeAvBlockTypeI, {SecondDegreeAvBlockTypeII, FirstDegreeAvBlock, ThirdDegreeAvBlock}},
    {SecondDegreeAvBlockTypeII, {SecondDegreeAvBlockTypeI, ThirdDegreeAvBlock, SinusArrest}},
    {ThirdDegreeAvBlock, {SecondDegreeAvBlockTypeII, SecondDegreeAvBlockTypeI, JunctionalRhythm}},
    {RightBundleBranchBlock, {LeftBundleBranchBlock, PreExcitation, FirstDegreeAvBlock}},
    {LeftBundleBranchBlock, {RightBundleBranchBlock, PreExcitation, FirstDegreeAvBlock}},
    // an organised rhythm without a pulse: asystole, fibrillation, a slow wide escape
    {PulselessElectricalActivity, {CardiacArrest, VentricularFibrillation, ThirdDegreeAvBlock}},
    // a wide QRS at a normal rate; the PR short, not long
    {PreExcitation, {RightBundleBranchBlock, LeftBundleBranchBlock, FirstDegreeAvBlock}},
});
static_assert(std::tuple_size_v<decltype(kConfusions)> == ecg::kRhythmCount, "one row for each rhythm");

constexpr bool wellFormed()
{
    for (std::size_t i = 0; i < kConfusions.size(); ++i) {
        const Confusion &c = kConfusions[i];
        if (c.rhythm != static_cast<ecg::Rhythm>(i))
            return false;
        for (std::size_t a = 0; a < 3; ++a) {
            if (c.takenFor[a] == c.rhythm)
                return false;
            for (std::size_t b = a + 1; b < 3; ++b)
                if (c.takenFor[a] == c.takenFor[b])
                    return false;
        }
    }
    return true;
}
static_assert(wellFormed(), "in the order of the rhythms, three others each");

} // namespace

std::array<ecg::Rhythm, 3> confusedWith(ecg::Rhythm rhythm)
{
    const auto i = static_cast<std::size_t>(rhythm);
    QUORVEL_CHECK(i < kConfusions.size());
    return kConfusions[i].takenFor;
}

std::array<ecg::Rhythm, 4> options(ecg::Rhythm rhythm, std::uint64_t seed)
{
    const std::array<ecg::Rhythm, 3> others = confusedWith(rhythm);
    std::array<ecg::Rhythm, 4> all = {rhythm, others[0], others[1], others[2]};
    ecg::Random random(seed ^ 0x4F70'7469'6F6E'7321ull ^ (static_cast<std::uint64_t>(rhythm) << 40));
    for (std::size_t k = all.size(); k > 1; --k)
        std::swap(all[k - 1], all[static_cast<std::size_t>(random.next() % k)]);
    return all;
}

} // namespace fresh
