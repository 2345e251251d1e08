#include "catalogue/case_strips.h"

#include "common/case_count.h"
#include "common/check.h"
#include "rhythm/rhythms.h"
#include "sweep/sweep_tables.h"

#include <array>
#include <vector>

namespace ecg {

const StripModel &caseStrip(int caseNumber)
{
    QUORVEL_CHECK(caseNumber >= 1 && caseNumber <= kCaseCount);
    static const std::array<StripModel, kCaseCount> strips = [] {
        std::array<StripModel, kCaseCount> all;
        for (int n = 1; n <= kCaseCount; ++n) {
            const SweepConfig &sweep = caseSweep(n);
            const std::vector<int> first = markPositions(sweep.uncoverMarks);
            const std::vector<int> second = markPositions(sweep.sweepMarks);
            all[static_cast<std::size_t>(n - 1)] =
                buildStrip(rhythmRow(n), {first, second}, kStripSeed + static_cast<std::uint64_t>(n));
        }
        return all;
    }();
    return strips[static_cast<std::size_t>(caseNumber - 1)];
}

} // namespace ecg
