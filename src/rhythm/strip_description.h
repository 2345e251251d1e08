#pragma once

#include "rhythm/rhythms.h"
#include "rhythm/shapes.h"
#include "rhythm/strip_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ecg {

// A strip that belongs to no case, described as a teacher would ask for it: the rhythm, its
// rates, its pattern, and the point of the rhythm where the strip begins. The beats are timed
// from it and drawn with the traits of its rhythm (rhythms.h), as the strips tied to beat marks are.
//
// The pattern lists the beats in order and repeats to the strip's end (in cardiac arrest the
// heart stops after it). Its first letter is the rhythm's own beat, coming at the rhythm's rate;
// the letters are RhythmRow's (N A J V W U E X I F p) and one more:
//   _  the sinus node falls silent: the pause from the beat before to the beat after is `pause`
//      cycles long.
// Any other letter is an ectopic beat: premature, its coupling interval after the beat before it;
// the same letter again straight after is a run at `runRate`. An atrial premature beat (A) resets
// the sinus node; a junctional or ventricular one leaves it alone, and the sinus P wave that falls
// into the beat is not conducted, so the pause after it is fully compensatory.
// In AV block (types I and II) the pattern counts P waves instead: N conducted, p not ("NNp" is
// 3:2 conduction), the P waves at `atrialRate`.
struct StripDescription {
    Rhythm rhythm = Rhythm::NormalSinusRhythm;
    // Per minute: the rhythm's own beat. The sinus rate under premature beats and around a run;
    // the escape rate in complete block; the mean rate in atrial fibrillation; the rate of the
    // wave crests in ventricular fibrillation.
    double rate = 0;
    double atrialRate = 0;                 // per minute: the P waves of an AV block, the F waves of flutter
    std::string_view pattern{};            // empty: the rhythm's own beat throughout
    std::span<const double> couplings{};   // of each premature beat or run in turn, as a fraction of the cycle
    double runRate = 0;                    // per minute, within a run
    std::span<const int> flutterRatios{};  // F waves per QRS, in turn
    std::span<const double> prs{};         // s, PR of each conducted beat of an AV block's group, in turn
    double pr = 0;                         // s, PR of the conducted beats; 0: the rhythm's usual
    std::optional<double> retrograde{};    // s, junctional beats' P' onset from the QRS onset (+: after it)
    std::optional<ComplexShape> conducted{}; // the conducted QRS where the rhythm has a choice
    double pause = 0;                      // sinus arrest: the pause, in cycles
    double swing = 0;                      // sinus arrhythmia: the cycle swings by ± this fraction with breathing
    bool coarseAndFineF = false;           // atrial fibrillation: f waves each small or large (RhythmRow's)
    double start = 0;                      // s: where the strip begins, from the rhythm's first beat
    std::uint64_t seed = 0;                // the small variations of the waves (and the irregular rhythms)
};

// The beats of the description over the strip and a little beyond each end, drawn.
StripModel buildStrip(const StripDescription &description);

} // namespace ecg
