// Every strip's QRS peaks, read back from its pixels, stand where the monitor's beat marks
// expect them: each mark p has its complex's peak at columns p/15 − 5 … p/15 + 12, and no
// complex stands where no mark announces it.

#include "trace_reader.h"

#include "catalogue/case_catalogue.h"
#include "catalogue/case_pictures.h"
#include "sweep/sweep_tables.h"
#include "strips/strip_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Window {
    int mark;     // index in its list
    double low;   // columns
    double high;
};

std::vector<Window> beatWindows(std::span<const BeatMark> marks)
{
    std::vector<Window> windows;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i].cue.cue == Cue::Beat)
            windows.push_back({static_cast<int>(i), marks[i].position / 15.0 - 5, marks[i].position / 15.0 + 12});
    return windows;
}

bool holds(const Window &w, int column) { return column >= w.low && column <= w.high; }

class StripPeaks : public testing::TestWithParam<int> {
protected:
    // 0 is the title strip.
    StripId strip(int slot) const { return GetParam() == 0 ? StripId::title() : StripId{GetParam(), slot}; }
    const SweepConfig &sweep() const { return GetParam() == 0 ? titleSweep() : caseRecord(GetParam()).sweep(); }
    // The monitor strip and the paper strip; the title has the monitor strip only.
    std::vector<StripId> pictures() const
    {
        if (GetParam() == 0)
            return {StripId::title()};
        return {strip(1), strip(2)};
    }
};

TEST_P(StripPeaks, EveryMarkHasItsPeakAndEveryComplexItsMark)
{
    if (GetParam() == 10)
        GTEST_SKIP() << "ventricular fibrillation has no QRS; its waves are checked below";
    for (const StripId id : pictures()) {
        SCOPED_TRACE(testing::Message() << "case " << id.caseNumber << " slot " << id.slot);
        const TraceReader trace(renderStrip(id));
        const std::vector<Complex> complexes = trace.complexes();
        for (const std::span<const BeatMark> list : {sweep().uncoverMarks, sweep().sweepMarks}) {
            const std::vector<Window> windows = beatWindows(list);
            for (const Window &w : windows) {
                if (w.low - 12 + 5 >= trace.width())
                    continue; // off the strip
                int found = 0;
                for (const Complex &c : complexes)
                    found += holds(w, c.peak);
                if (w.high >= trace.width() - 1)
                    EXPECT_LE(found, 1) << "mark " << list[w.mark].position << " at the strip's end";
                else
                    EXPECT_EQ(found, 1) << "mark " << list[w.mark].position;
            }
            for (const Complex &c : complexes) {
                bool announced = false;
                for (const Window &w : windows)
                    announced = announced || holds(w, c.peak) ||
                                (c.last >= trace.width() - 2 && w.high >= trace.width() - 1);
                EXPECT_TRUE(announced) << "a complex peaking at column " << c.peak << " has no mark";
            }
        }
    }
}

// The marks of ventricular fibrillation each lie on a wave crest, by the same window.
TEST(StripPeaksFibrillation, EveryMarkLiesOnAWave)
{
    const SweepConfig &sweep = caseRecord(10).sweep();
    for (const int slot : {1, 2}) {
        const TraceReader trace(renderStrip({10, slot}));
        for (const BeatMark &m : sweep.sweepMarks) {
            const int low = static_cast<int>(std::ceil(m.position / 15.0 - 5));
            const int high = static_cast<int>(std::floor(m.position / 15.0 + 12));
            if (high >= trace.width() - 1)
                continue; // its crest may lie past the strip's end
            // a crest: the trace's top at a local height, standing 4 px (0.1 mV) above the
            // trace on both sides within a wave's breadth
            auto top = [&](int x) { return trace.column(std::clamp(x, 0, trace.width() - 1)).top; };
            bool crest = false;
            for (int x = low; x <= high; ++x) {
                if (top(x) > top(x - 1) || top(x) > top(x + 1))
                    continue;
                bool left = false, right = false;
                for (int k = 1; k <= 12; ++k) {
                    left = left || top(x - k) >= top(x) + 4;
                    right = right || top(x + k) >= top(x) + 4;
                }
                crest = crest || (left && right);
            }
            EXPECT_TRUE(crest) << "slot " << slot << ": no crest for mark " << m.position;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllStrips, StripPeaks, testing::Range(0, 28),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("title") : "case" + std::to_string(info.param);
                         });

} // namespace
