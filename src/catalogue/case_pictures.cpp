#include "catalogue/case_pictures.h"

#include <array>

namespace {

using enum StripBackground;
using enum StripMarking;

// What each slot's own picture shows; a slot that repeats another shows that one's.
constexpr std::array<PictureContent, 10> kSlotContent = {{
    {Monitor, None, false},     // 1 the monitor strip
    {Paper, None, false},       // 2 the paper strip
    {Paper, AtrialArrows, false}, // 3 arrows at the P waves
    {Paper, RArrows, false},    // 4 arrows above the R waves
    {Paper, AtrialWaves, false}, // 5 the P waves marked
    {Paper, PrIntervals, false}, // 6 the PR intervals marked
    {Paper, QrsComplexes, false}, // 7 the QRS complexes marked
    {Paper, AtrialArrows, true}, // 8 the atrial rhythm: as 3, irregular beats circled
    {Paper, RArrows, true},     // 9 the ventricular rhythm: as 4, irregular beats circled
    {Paper, None, true},        // 10 the diagnosis: abnormal beats or the pause circled
}};

} // namespace

PictureContent CasePictures::content(int n) const
{
    return kSlotContent[static_cast<std::size_t>(pictureSlot(n) - 1)];
}
