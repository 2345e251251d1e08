#include "catalogue/case_strips.h"

#include "catalogue/case_pictures.h"
#include "common/case_count.h"
#include "common/check.h"
#include "rhythm/rhythms.h"
#include "sweep/sweep_tables.h"

#include <algorithm>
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
            // The narrowest of the case's pictures: every one shows the same stretch of the strip.
            const CasePictures &pictures = casePictures(n);
            int narrowest = pictures.slot(1).width;
            for (int s = 2; s <= pictures.slotCount; ++s)
                narrowest = std::min(narrowest, pictures.slot(s).width);
            all[static_cast<std::size_t>(n - 1)] = buildStrip(
                rhythmRow(n), {first, second, static_cast<double>(narrowest)}, kStripSeed + static_cast<std::uint64_t>(n));
        }
        return all;
    }();
    return strips[static_cast<std::size_t>(caseNumber - 1)];
}

} // namespace ecg
