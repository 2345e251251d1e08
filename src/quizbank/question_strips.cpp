#include "quizbank/question_bank.h"

#include "common/check.h"

#include <tuple>

namespace {

using enum ecg::Rhythm;
using ecg::ComplexShape;

// Each question's strip shows the rhythm of its right caption, within the textbook's range for
// it, and no two alike: strips of one rhythm differ in rate, in where they begin and, where the
// rhythm has one, in pattern; none repeats the case strip of its rhythm. Rates per minute,
// times in seconds, couplings as fractions of the sinus cycle.

constexpr int kFourToOne[] = {4};
constexpr int kThreeToOne[] = {3};
constexpr int kFourThenThree[] = {4, 3};
constexpr double kQ13Couplings[] = {0.62};
constexpr double kQ14Couplings[] = {0.70, 0.74};
constexpr double kQ19Couplings[] = {0.62};
constexpr double kQ21Couplings[] = {0.58, 0.66};
constexpr double kQ22Couplings[] = {0.58};
constexpr double kQ23Couplings[] = {0.55, 0.70, 0.60};
constexpr double kQ24Couplings[] = {0.55};
constexpr double kQ29Couplings[] = {0.62};
constexpr double kQ31Couplings[] = {0.64};
constexpr double kQ32Couplings[] = {0.62, 0.50, 0.72};
constexpr double kRunCouplings[] = {0.45};
// Wenckebach: the PR lengthens by less each beat until a P wave is not conducted.
constexpr double kQ38Prs[] = {0.16, 0.26, 0.32};
constexpr double kQ46Prs[] = {0.16, 0.26, 0.32, 0.37};
constexpr double kQ47Prs[] = {0.18, 0.30};

const auto kStrips = std::to_array<ecg::StripDescription>({
    // 1 sinus arrhythmia: the cycle from 0.76 to 1.05 s with breathing
    {.rhythm = SinusArrhythmia, .rate = 66, .swing = 0.16, .start = 1.3},
    // 2 normal sinus rhythm
    {.rhythm = NormalSinusRhythm, .rate = 88, .start = 1.1},
    // 3 sinus arrest: three beats, a pause of 2.6 cycles, four beats
    {.rhythm = SinusArrest, .rate = 75, .pattern = "NNNN_NNNNNN", .pause = 2.6, .start = 1.0},
    // 4 sinus bradycardia
    {.rhythm = SinusBradycardia, .rate = 54, .start = 1.5},
    // 5 sinus tachycardia
    {.rhythm = SinusTachycardia, .rate = 112, .start = 1.2},
    // 6 sinus arrhythmia, faster
    {.rhythm = SinusArrhythmia, .rate = 84, .swing = 0.16, .start = 2.9},
    // 7 atrial flutter 4:1, F waves at 300
    {.rhythm = AtrialFlutter, .atrialRate = 300, .flutterRatios = kFourToOne, .start = 1.4},
    // 8 atrial flutter 3:1, F waves at 270
    {.rhythm = AtrialFlutter, .atrialRate = 270, .flutterRatios = kThreeToOne, .start = 1.9},
    // 9 paroxysmal atrial tachycardia: sinus, a run of nine at 170, sinus again
    {.rhythm = ParoxysmalAtrialTachycardia, .rate = 72, .pattern = "NNNNAAAAAAAAANNNNN", .couplings = kRunCouplings,
     .runRate = 170, .start = 1.2},
    // 10 atrial fibrillation, a controlled response
    {.rhythm = AtrialFibrillation, .rate = 78, .start = 1.2},
    // 11 atrial fibrillation, a fast response
    {.rhythm = AtrialFibrillation, .rate = 118, .start = 1.6},
    // 12 paroxysmal atrial tachycardia at 200 that ends on the strip, then sinus
    {.rhythm = ParoxysmalAtrialTachycardia, .rate = 90, .pattern = "NNAAAAAAAAAAAAAAAAANNNNNNN",
     .couplings = kRunCouplings, .runRate = 200, .start = 2.0},
    // 13 one atrial premature beat
    {.rhythm = AtrialPrematureBeats, .rate = 66, .pattern = "NNNNANNNNNNN", .couplings = kQ13Couplings, .start = 1.2},
    // 14 two atrial premature beats
    {.rhythm = AtrialPrematureBeats, .rate = 80, .pattern = "NNNANNNNANNNN", .couplings = kQ14Couplings, .start = 1.3},
    // 15 paroxysmal atrial tachycardia: a run of seven at 190 between sinus beats
    {.rhythm = ParoxysmalAtrialTachycardia, .rate = 64, .pattern = "NNNAAAAAAANNNNN", .couplings = kRunCouplings,
     .runRate = 190, .start = 0.8},
    // 16 atrial flutter with 4:1 and 3:1 conduction in turn, F waves at 262
    {.rhythm = AtrialFlutter, .atrialRate = 262, .flutterRatios = kFourThenThree, .start = 2.2},
    // 17 junctional tachycardia (non-paroxysmal), inverted P' just before each QRS
    {.rhythm = JunctionalTachycardia, .rate = 115, .retrograde = -0.11, .start = 1.0},
    // 18 junctional rhythm, inverted P' before the QRS
    {.rhythm = JunctionalRhythm, .rate = 50, .retrograde = -0.11, .start = 1.6},
    // 19 one junctional premature beat with an inverted P' before it
    {.rhythm = JunctionalPrematureBeats, .rate = 70, .pattern = "NNNNJNNNNNN", .couplings = kQ19Couplings,
     .retrograde = -0.11, .start = 1.4},
    // 20 junctional rhythm, inverted P' after the QRS
    {.rhythm = JunctionalRhythm, .rate = 42, .retrograde = 0.12, .start = 2.0},
    // 21 two junctional premature beats, P' hidden in the QRS
    {.rhythm = JunctionalPrematureBeats, .rate = 78, .pattern = "NNNJNNNNJNNNN", .couplings = kQ21Couplings,
     .retrograde = 0.01, .start = 1.0},
    // 22 ventricular trigeminy
    {.rhythm = VentricularTrigeminy, .rate = 75, .pattern = "NNV", .couplings = kQ22Couplings, .start = 0.3},
    // 23 multifocal ventricular premature beats: three foci, three couplings, after two, three and one
    // sinus beats: no fixed pattern
    {.rhythm = MultifocalVentricularPrematureBeats, .rate = 72, .pattern = "NNVNNNWNUNNN", .couplings = kQ23Couplings,
     .start = 0.2},
    // 24 ventricular bigeminy
    {.rhythm = VentricularBigeminy, .rate = 70, .pattern = "NV", .couplings = kQ24Couplings, .start = 1.5},
    // 25 ventricular tachycardia throughout
    {.rhythm = VentricularTachycardia, .rate = 150, .pattern = "V", .start = 1.0},
    // 26 cardiac arrest: one agonal complex, then a flat line
    {.rhythm = CardiacArrest, .rate = 30, .pattern = "X", .start = -0.9},
    // 27 ventricular tachycardia at 190 breaking in on sinus rhythm
    {.rhythm = VentricularTachycardia, .rate = 78, .pattern = "NNNVVVVVVVVVVVVVVVVVVVVVVVVVVV", .runRate = 190,
     .start = 0.1},
    // 28 pulseless electrical activity
    {.rhythm = PulselessElectricalActivity, .rate = 30, .start = 1.5},
    // 29 ventricular trigeminy, faster
    {.rhythm = VentricularTrigeminy, .rate = 88, .pattern = "NNV", .couplings = kQ29Couplings, .start = 2.1},
    // 30 ventricular fibrillation, coarse
    {.rhythm = VentricularFibrillation, .rate = 300, .start = 0.5},
    // 31 ventricular bigeminy, faster
    {.rhythm = VentricularBigeminy, .rate = 86, .pattern = "NV", .couplings = kQ31Couplings, .start = 0.8},
    // 32 multifocal ventricular premature beats: three foci
    {.rhythm = MultifocalVentricularPrematureBeats, .rate = 64, .pattern = "NNWNNNUNNV", .couplings = kQ32Couplings,
     .start = 0.9},
    // 33 second-degree AV block type II, 3:2, narrow QRS
    {.rhythm = SecondDegreeAvBlockTypeII, .atrialRate = 78, .pattern = "NNp", .pr = 0.18,
     .conducted = ComplexShape::Narrow, .start = 1.3},
    // 34 right bundle-branch block
    {.rhythm = RightBundleBranchBlock, .rate = 66, .start = 1.1},
    // 35 first-degree AV block
    {.rhythm = FirstDegreeAvBlock, .rate = 64, .pr = 0.26, .start = 1.2},
    // 36 second-degree AV block type II, 4:3, wide QRS
    {.rhythm = SecondDegreeAvBlockTypeII, .atrialRate = 90, .pattern = "NNNp", .pr = 0.16, .start = 2.0},
    // 37 right bundle-branch block, faster
    {.rhythm = RightBundleBranchBlock, .rate = 94, .start = 1.5},
    // 38 second-degree AV block type I, 4:3
    {.rhythm = SecondDegreeAvBlockTypeI, .atrialRate = 80, .pattern = "NNNp", .prs = kQ38Prs, .start = 2.7},
    // 39 first-degree AV block
    {.rhythm = FirstDegreeAvBlock, .rate = 72, .pr = 0.34, .start = 1.6},
    // 40 third-degree AV block: P waves at 78, a narrow junctional escape at 44
    {.rhythm = ThirdDegreeAvBlock, .rate = 44, .atrialRate = 78, .pattern = "J", .start = 1.5},
    // 41 first-degree AV block
    {.rhythm = FirstDegreeAvBlock, .rate = 88, .pr = 0.26, .start = 0.9},
    // 42 third-degree AV block: P waves at 92, a wide ventricular escape at 32
    {.rhythm = ThirdDegreeAvBlock, .rate = 32, .atrialRate = 92, .pattern = "E", .start = 1.0},
    // 43 left bundle-branch block
    {.rhythm = LeftBundleBranchBlock, .rate = 60, .start = 1.4},
    // 44 left bundle-branch block, faster
    {.rhythm = LeftBundleBranchBlock, .rate = 86, .start = 1.0},
    // 45 second-degree AV block type II, 4:3 then 3:2, wide QRS: the PR stays the same on either
    // side of each dropped P wave
    {.rhythm = SecondDegreeAvBlockTypeII, .atrialRate = 92, .pattern = "NNNpNNp", .pr = 0.20,
     .conducted = ComplexShape::BundleBranch, .start = 1.7},
    // 46 second-degree AV block type I, 5:4
    {.rhythm = SecondDegreeAvBlockTypeI, .atrialRate = 84, .pattern = "NNNNp", .prs = kQ46Prs, .start = 1.0},
    // 47 second-degree AV block type I, 3:2
    {.rhythm = SecondDegreeAvBlockTypeI, .atrialRate = 68, .pattern = "NNp", .prs = kQ47Prs, .start = 2.0},
    // 48 third-degree AV block: P waves at 68, a wide ventricular escape at 38
    {.rhythm = ThirdDegreeAvBlock, .rate = 38, .atrialRate = 68, .pattern = "E", .start = 2.2},
    // 49 third-degree AV block: P waves at 96, a narrow junctional escape at 54
    {.rhythm = ThirdDegreeAvBlock, .rate = 54, .atrialRate = 96, .pattern = "J", .start = 1.3},
    // 50 sinus bradycardia, marked
    {.rhythm = SinusBradycardia, .rate = 46, .start = 1.9},
});
static_assert(std::tuple_size_v<decltype(kStrips)> == kQuestionCount, "one strip for each question");

// The seed of the question strips: the same build draws the same strips, byte for byte.
constexpr std::uint64_t kQuestionSeed = 0x51756F7276656C51ull;

} // namespace

ecg::StripDescription questionStrip(int number)
{
    QUORVEL_CHECK(number >= 1 && number <= kQuestionCount);
    ecg::StripDescription d = kStrips[static_cast<std::size_t>(number - 1)];
    d.seed = kQuestionSeed + static_cast<std::uint64_t>(number);
    return d;
}

ecg::StripModel buildQuestionStrip(int number)
{
    const ecg::StripDescription d = questionStrip(number);
    ecg::StripModel model = ecg::buildStrip(d);
    // A rhythm whose complexes are drawn in another lead than II (the bundle-branch blocks, in V1)
    // names it on the paper, as its case strips do; not where the strip draws other complexes.
    const ecg::RhythmTraits &own = ecg::rhythmTraits(d.rhythm);
    if (!d.conducted || *d.conducted == own.conducted)
        model.lead = own.lead;
    return model;
}
