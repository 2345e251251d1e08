#include "catalogue/case_pictures.h"

#include "common/case_count.h"
#include "common/check.h"

#include <tuple>
#include <initializer_list>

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

constexpr PictureSlot px(int width, int height) { return {width, height, kStripTop, 0}; }
constexpr PictureSlot top600(int width, int height) { return {width, height, kTallStripTop, 0}; }
constexpr PictureSlot same(int slot) { return {0, 0, 0, slot}; }

// A case's slots as listed; a repeated slot takes the size and Top of the slot it repeats.
constexpr CasePictures listed(std::initializer_list<PictureSlot> list)
{
    CasePictures c;
    c.slotCount = static_cast<int>(list.size());
    std::size_t i = 0;
    for (const PictureSlot &s : list) {
        c.table[i] = s;
        if (s.sameAs) {
            const PictureSlot &shown = c.table[static_cast<std::size_t>(s.sameAs - 1)];
            c.table[i] = {shown.width, shown.height, shown.top, shown.sameAs ? shown.sameAs : s.sameAs};
        }
        ++i;
    }
    return c;
}

// Sizes in pixels by slot, the slots at Top 600, and the slots holding one picture.
constexpr auto kCases = std::to_array<CasePictures>({
    /* 1 */ listed({px(632, 108), px(632, 108), px(632, 107), px(632, 107), px(632, 107), px(632, 107), px(632, 107)}),
    /* 2 */ listed({px(633, 107), px(633, 107), px(631, 107), top600(632, 113), px(633, 107), px(632, 107), px(632, 107),
                   px(632, 105), top600(632, 116), px(632, 107)}),
    /* 3 */ listed({px(631, 106), px(631, 106), px(631, 106), px(631, 107), px(633, 107), px(633, 108), px(632, 107),
                   same(3), same(4), same(2)}),
    /* 4 */ listed({px(632, 107), px(632, 107), same(2), px(632, 107), same(2), same(2), px(633, 107), same(2), same(4),
                   same(2)}),
    /* 5 */ listed({px(633, 109), px(632, 107), px(631, 106), top600(632, 114), top600(632, 107), px(632, 107),
                   px(632, 107), same(3), same(4), same(2)}),
    /* 6 */ listed({px(632, 108), px(631, 106), px(632, 107), top600(631, 117), px(631, 106), px(631, 106), px(631, 106),
                   same(3), same(4), same(2)}),
    /* 7 */ listed({px(632, 108), px(631, 107), px(631, 106), top600(631, 117), px(631, 107), px(631, 107), px(631, 107),
                   same(3), same(4), same(2)}),
    /* 8 */ listed({px(632, 108), px(632, 108), px(631, 107), top600(632, 112), px(631, 107), px(631, 107), px(631, 107),
                   same(3), same(4), px(631, 107)}),
    /* 9 */ listed({px(632, 108), px(632, 108), px(631, 107), px(631, 107), same(3), same(3), px(631, 107), same(3),
                   same(4), same(2)}),
    /* 10 */ listed({px(632, 108), px(631, 107), same(2), same(2), same(2), same(2), same(2), same(2), same(2), same(2)}),
    /* 11 */ listed({px(632, 108), px(631, 107), same(2), same(2), same(2), same(2), same(2), same(2), same(2), same(2)}),
    /* 12 */ listed({px(632, 107), px(632, 107), px(632, 107), px(632, 106), px(632, 107), px(632, 107), px(632, 107),
                    same(3), same(4), px(632, 107)}),
    /* 13 */ listed({px(630, 107), px(630, 107), px(632, 106), px(632, 106), px(632, 106), px(632, 107), px(632, 107),
                    same(3), same(4), px(632, 106)}),
    /* 14 */ listed({px(630, 106), px(632, 106), px(631, 106), px(631, 106), px(632, 107), px(632, 106), px(632, 106),
                    same(3), same(4), px(632, 106)}),
    /* 15 */ listed({px(632, 106), px(632, 106), px(632, 106), top600(632, 115), px(631, 105), px(631, 106),
                    px(631, 106), same(3), same(4), px(631, 105)}),
    /* 16 */ listed({px(632, 106), px(633, 106), px(631, 106), px(631, 107), px(633, 107), px(631, 106), px(632, 105),
                    same(3), same(4), same(2)}),
    /* 17 */ listed({px(631, 107), px(631, 106), px(630, 107), px(632, 107), px(631, 105), same(3), px(631, 106),
                    same(3), same(4), px(631, 106)}),
    /* 18 */ listed({px(632, 107), px(632, 107), px(631, 106), px(631, 106), px(631, 106), same(3), px(631, 106),
                    same(3), same(4), same(2)}),
    /* 19 */ listed({px(632, 106), px(632, 106), px(631, 106), px(631, 106), same(3), same(3), px(631, 106), same(3),
                    same(4), same(2)}),
    /* 20 */ listed({px(632, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                    same(3), same(4), same(2)}),
    /* 21 */ listed({px(632, 106), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                    same(3), same(4), same(2)}),
    /* 22 */ listed({px(632, 107), px(632, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                    same(3), same(4), same(2)}),
    /* 23 */ listed({px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                    same(3), same(4), same(2)}),
    /* 24 */ listed({px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107), px(631, 107),
                    same(3), same(4), px(631, 107)}),
    /* 25 */ listed({px(633, 109), px(631, 107), px(631, 107), top600(632, 112), px(631, 107), px(631, 107),
                    top600(632, 112), same(3), same(4), top600(632, 112)}),
    /* 26 */ listed({px(633, 109), px(631, 105), same(2), same(2), same(2), same(2), same(2), same(2), same(2), same(2)}),
    /* 27 */ listed({px(632, 107), px(632, 107), px(632, 107), px(632, 107), px(632, 107), px(632, 107), px(632, 107)}),
});
static_assert(std::tuple_size_v<decltype(kCases)> == kCaseCount, "one row for each case");

} // namespace

PictureContent CasePictures::content(int n) const
{
    return kSlotContent[static_cast<std::size_t>(pictureSlot(n) - 1)];
}

const CasePictures &casePictures(int caseNumber)
{
    QUORVEL_CHECK(caseNumber >= 1 && caseNumber <= kCaseCount);
    return kCases[static_cast<std::size_t>(caseNumber - 1)];
}
