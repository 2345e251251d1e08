#include "sweep/sweep_tables.h"

namespace {

// Beat positions, in twips; each lies at a QRS complex of the title's strip.
constexpr auto kTitleMarks = beatMarks({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});

// The title screen's demonstration: the bar is shown again at every tick and both start at the
// top of the window.
constexpr SweepConfig kTitleRow =
    sweepRow(9600, 9600, 9600, UncoverTest::Bar, kTitleMarks, {.showBarEachTick = true, .coverTop = 0, .barTop = 0});
static_assert(marksFitLimits(kTitleRow));

} // namespace

const SweepConfig &titleSweep() { return kTitleRow; }

std::vector<int> markPositions(std::span<const BeatMark> marks)
{
    std::vector<int> out;
    out.reserve(marks.size());
    for (const BeatMark &mark : marks)
        out.push_back(mark.position);
    return out;
}
