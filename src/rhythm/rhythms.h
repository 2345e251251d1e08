#pragma once

#include "rhythm/shapes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace ecg {

// The 27 rhythms the course teaches.
enum class Rhythm {
    ParoxysmalAtrialTachycardia,
    AtrialPrematureBeats,
    AtrialFlutter,
    AtrialFibrillation,
    VentricularPrematureBeats,
    MultifocalVentricularPrematureBeats,
    VentricularBigeminy,
    VentricularTrigeminy,
    VentricularTachycardia,
    VentricularFibrillation,
    CardiacArrest,
    SinusArrest,
    SinusArrhythmia,
    SinusTachycardia,
    SinusBradycardia,
    NormalSinusRhythm,
    JunctionalPrematureBeats,
    JunctionalRhythm,
    JunctionalTachycardia,
    FirstDegreeAvBlock,
    SecondDegreeAvBlockTypeI,
    SecondDegreeAvBlockTypeII,
    ThirdDegreeAvBlock,
    RightBundleBranchBlock,
    LeftBundleBranchBlock,
    PulselessElectricalActivity,
    PreExcitation,
};
inline constexpr std::size_t kRhythmCount = static_cast<std::size_t>(Rhythm::PreExcitation) + 1;

// What the atria do between and behind the beats.
enum class AtrialActivity {
    PerBeat,      // each beat brings its own P wave (sinus, ectopic or retrograde), or none
    Flutter,      // sawtooth F waves, a whole number of them per beat
    Fibrillation, // irregular f waves, no P waves
    Independent,  // sinus P waves at their own rate, unrelated to the QRS (complete AV block)
    Silent,       // no atrial activity at all
};

// How a rhythm's beats follow one another where a strip is timed from a description
// (strip_description.h) rather than tied to beat marks.
enum class Timing {
    Paced,      // the own beat at its cycle; premature beats, runs and pauses by the pattern
    AtrialLed,  // P waves at their rate, each conducted after its PR or not (AV block)
    FlutterLed, // F waves at their rate, every n-th conducted
    Irregular,  // atrial fibrillation: no two RR intervals alike
    Crests,     // ventricular fibrillation: wave crests at changing intervals
    Once,       // the pattern once, then nothing (cardiac arrest)
};

// What a rhythm is, whatever strip shows it: how its beats follow one another, its own beat,
// what its atria do, the complex it conducts, its intervals and the lead it is shown in.
struct RhythmTraits {
    Rhythm rhythm;
    Timing timing = Timing::Paced;
    std::string_view ownBeat = "N"; // the letter of its own beat (see RhythmRow)
    AtrialActivity atrial = AtrialActivity::PerBeat;
    ComplexShape conducted = ComplexShape::Narrow;
    double pr = 0.16;               // s, P onset to QRS onset, of the conducted beats
    double ectopicPr = 0.14;        // s, P' onset to QRS onset of the ectopic atrial beats
    double tScale = 1.0;            // size of the T waves
    // After the last conducted beat the sinus P waves go on at their own cycle, conducted to
    // nothing, through whatever the ventricles do (AV dissociation).
    bool sinusMarchesOn = false;
    // The lead the shapes are drawn in where it is not the monitor's lead II; the paper strips
    // print it.
    std::string_view lead{};
};

const RhythmTraits &rhythmTraits(Rhythm rhythm);

// One strip's rhythm, as the row of parameters the strip is built from: the rhythm's traits and
// the beats the strip shows.
//
// `beats` has one letter for each beat mark of the monitor the strip is tied to, in order (for a
// strip timed from a description, one for each beat the description times), and lower-case
// letters for atrial events that carry no mark:
//   N  a conducted supraventricular beat: sinus P (with PerBeat) and the conducted QRS
//   A  an ectopic atrial beat: P' and the conducted QRS
//   J  a junctional beat: retrograde P' at `retrogradeStart`, the conducted QRS
//   V W U  ventricular beats of three foci (shapes VentricularA, B, C), no P
//   E  a ventricular escape beat;  X  an agonal complex;  I  pulseless electrical activity
//   F  a crest of ventricular fibrillation (not a QRS)
//   -  a mark over a flat line: nothing is drawn
//   p  a sinus P wave that is not conducted, spaced evenly between the P waves drawn before and
//      after it (a mark without a P wave, such as a ventricular premature beat, is passed over:
//      the P wave due within that beat is hidden in it)
struct RhythmRow {
    std::string_view beats{};
    ComplexShape conducted = ComplexShape::Narrow;
    AtrialActivity atrial = AtrialActivity::PerBeat;
    double pr = 0.16;                // s, P onset to QRS onset, of the N beats
    std::span<const double> prs{};   // per N beat, where the PR changes from beat to beat
    double ectopicPr = 0.14;         // s, P' onset to QRS onset of the A beats
    double retrogradeStart = -0.10;  // s, retrograde P' onset from the QRS onset (positive: after it)
    // Beats that keep one rhythm: per group a string aligned with the marks, giving each beat's
    // cycle number (0-9, a-z) or '.'; all groups of a row share one cycle length.
    std::array<std::string_view, 2> cadence{};
    // Pixels from a mark's column to its beat's main peak, per mark; none given means 3.
    std::span<const double> shifts{};
    int flutterConduction = 4;      // F waves per beat
    std::span<const int> flutterRatios{}; // where the conduction varies: F waves from each beat to the next, in turn
    double flutterLead = 0.26;      // s, from the conducted F wave's trough to the QRS onset
    bool coarseAndFineF = false;    // f waves each small or large at random, rather than waxing and waning
    double independentCycle = 0.80; // s, P-P of the independent atrial rhythm
    double independentStart = 0.12; // s, the first independent P's onset
    // After the last N beat the sinus P waves go on at their own cycle, conducted to nothing,
    // through whatever the ventricles do (AV dissociation).
    bool sinusMarchesOn = false;
    double tScale = 1.0;            // size of the T waves (in flutter they are lost among the F waves)
    bool leadIn = true;             // a beat before the first mark and one after the last continue the rhythm
    // Per mark: 'O' circles the beat, '>' the pause after it, '[' brackets the RR interval after it.
    std::string_view emphasis{};
    // The lead the shapes are drawn in where it is not the monitor's lead II; the paper strips
    // print it.
    std::string_view lead{};
};

// A strip tied to a monitor's beat marks: the rhythm it shows, the beat at each mark and how each
// sits in its mark's window. Everything else comes from the rhythm's traits.
struct MarkedRhythm {
    Rhythm rhythm = Rhythm::NormalSinusRhythm;
    std::string_view beats{};                  // as RhythmRow's: a letter per mark, 'p' for P waves between
    std::array<std::string_view, 2> cadence{}; // as RhythmRow's
    std::span<const double> shifts{};          // as RhythmRow's
    std::span<const double> prs{};             // as RhythmRow's
    std::optional<double> retrograde{};        // s, the J beats' P' onset from the QRS onset; none: as RhythmRow's
    bool leadIn = true;                        // as RhythmRow's
    std::string_view emphasis{};               // as RhythmRow's

    // The row the strip is built from: the rhythm's traits with these beats.
    RhythmRow row() const;
};

} // namespace ecg
