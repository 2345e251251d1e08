#pragma once

#include "rhythm/shapes.h"

#include <array>
#include <span>
#include <string_view>

namespace ecg {

// The 27 rhythms the course teaches, numbered as the cases that teach them.
enum class Rhythm {
    ParoxysmalAtrialTachycardia = 1,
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

constexpr int caseOf(Rhythm rhythm) { return static_cast<int>(rhythm); }
constexpr Rhythm rhythmOfCase(int caseNumber) { return static_cast<Rhythm>(caseNumber); }

// What the atria do between and behind the beats.
enum class AtrialActivity {
    PerBeat,      // each beat brings its own P wave (sinus, ectopic or retrograde), or none
    Flutter,      // sawtooth F waves, a whole number of them per beat
    Fibrillation, // irregular f waves, no P waves
    Independent,  // sinus P waves at their own rate, unrelated to the QRS (complete AV block)
    Silent,       // no atrial activity at all
};

// One rhythm, as the row of parameters the strip is built from.
//
// `beats` has one letter for each beat mark of the case's monitor, in order (for a strip that
// belongs to no case, one for each beat its description times), and lower-case letters for
// atrial events that carry no mark:
//   N  a conducted supraventricular beat: sinus P (with PerBeat) and the case's conducted QRS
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

// caseNumber runs from 1 to 27.
const RhythmRow &rhythmRow(int caseNumber);

} // namespace ecg
