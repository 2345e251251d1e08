#pragma once

#include "rhythm/wave.h"

#include <span>

namespace ecg {

// The shapes of the waves, as rows of numbers: each shape is a few waves whose times
// count from the shape's onset (the P wave's or the QRS complex's first departure from
// the baseline). One monitoring lead throughout: lead II for most rhythms, a V1-type lead
// (MCL1) for the bundle-branch blocks, where their QRS shapes show.

enum class AtrialShape {
    Sinus,      // upright, rounded, 0.10 s
    Ectopic,    // P′: upright, peaked: taller and narrower than the sinus P, 0.07 s
    Retrograde, // P' conducted backwards from the junction: inverted, 0.08 s
};

enum class ComplexShape {
    Narrow,       // qRs, 0.08 s
    RightBundle,  // rsR' with a broad R', 0.15 s, T inverted
    LeftBundle,   // small r and a deep broad S, 0.15 s, ST-T discordant (up)
    Preexcited,   // delta wave slurring into the R, 0.14 s, T flattened and inverted
    BundleBranch, // conducted below a bundle-branch block, as lead II shows it: R and a broad
                  // slurred S, 0.13 s, T upright
    VentricularA, // wide bizarre upright complex, 0.16 s, T opposite
    VentricularB, // wide complex with a deep QS, 0.14 s, T opposite
    VentricularC, // wide notched M-shaped complex, 0.18 s, T opposite
    Escape,       // slow ventricular escape: wide, lower, 0.16 s
    Agonal,       // dying heart's complex: very wide and rounded
    Pulseless,    // pulseless electrical activity: wide, slurred, bizarre
};

struct ComplexRow {
    std::span<const Wave> qrs;
    std::span<const Wave> t; // at a heart rate of 60/min; shortened with the rate
    bool wide;               // 0.12 s or more
};

std::span<const Wave> atrialWaves(AtrialShape shape);
const ComplexRow &complexRow(ComplexShape shape);

// Span of a group of waves from its onset: from 0 to the end of its last wave.
double groupEnd(std::span<const Wave> waves);
// Time from the QRS onset to its main peak, its largest deflection from the baseline.
double mainPeakOffset(ComplexShape shape);

} // namespace ecg
