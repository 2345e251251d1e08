#pragma once

#include "common/units.h"

#include <array>

// The strip pictures of the case screens. Every case has ten picture slots (seven on
// cases 1 and 27), shown at their own pixel size at Left 0 and Top 720 or 600. All pictures
// of one case show the same stretch of that case's ECG; they differ in background and
// markings. Some slots show one and the same picture; it is drawn and stored once.

enum class StripBackground {
    Monitor, // the trace on the monitor's plain yellow
    Paper,   // the trace on recording paper
};

enum class StripMarking {
    None,
    AtrialArrows,    // arrows at the P waves (P', F waves where the rhythm has them instead)
    RArrows,         // arrows above the R waves
    AtrialWaves,     // the P waves themselves marked
    PrIntervals,     // the PR intervals marked
    QrsComplexes,    // the QRS complexes marked
};

// What one picture shows. `highlights` adds the case's own emphasis on top of the
// marking: the irregular or abnormal beats circled, the pause circled, or the intervals
// that make the diagnosis bracketed (which of these is the rhythm's matter).
struct PictureContent {
    StripBackground background = StripBackground::Paper;
    StripMarking marking = StripMarking::None;
    bool highlights = false;
    friend constexpr bool operator==(const PictureContent &, const PictureContent &) = default;
};

struct PictureSlot {
    int width = 0;  // pixels
    int height = 0; // pixels
    int top = kStripTop; // twips: kStripTop, or kTallStripTop for the taller pictures with a band above the trace
    int sameAs = 0; // 0 when the slot holds a picture of its own, else the lower slot it repeats
};

struct CasePictures {
    int slotCount = 10;
    std::array<PictureSlot, 10> table{}; // table[0] is slot 1

    // Slot numbers run from 1 to slotCount.
    const PictureSlot &slot(int n) const { return table[static_cast<std::size_t>(n - 1)]; }
    // The slot whose picture slot n shows: n itself, or the lowest slot holding that picture.
    int pictureSlot(int n) const { return slot(n).sameAs ? slot(n).sameAs : n; }
    // What the picture of slot n shows; the picture of a shared slot is that of its lowest slot.
    PictureContent content(int n) const;
};

// The title screen's demonstration strip is the monitor strip (slot 1) of this case.
inline constexpr int kTitleStripCase = 16;
