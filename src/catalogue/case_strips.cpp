#include "catalogue/case_catalogue.h"

#include "common/case_count.h"
#include "common/check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// The seed of the case strips: the same build draws the same strips, byte for byte.
constexpr std::uint64_t kStripSeed = 0x51756F7276656C31ull;

ecg::StripModel buildCaseStrip(const CaseRecord &record)
{
    const SweepConfig &sweep = record.sweep();
    const std::vector<int> first = markPositions(sweep.uncoverMarks);
    const std::vector<int> second = markPositions(sweep.sweepMarks);
    // The narrowest of the case's pictures: every one shows the same stretch of the strip.
    const CasePictures &pictures = record.pictures();
    int narrowest = pictures.slot(1).width;
    for (int s = 2; s <= pictures.slotCount; ++s)
        narrowest = std::min(narrowest, pictures.slot(s).width);
    return ecg::buildStrip(record.trace.row(), {first, second, static_cast<double>(narrowest)},
                           kStripSeed + static_cast<std::uint64_t>(record.number));
}

} // namespace

const ecg::StripModel &CaseRecord::strip() const
{
    static const std::array<ecg::StripModel, kCaseCount> strips = [] {
        std::array<ecg::StripModel, kCaseCount> all;
        for (const CaseRecord &record : caseCatalogue())
            all[static_cast<std::size_t>(record.number - 1)] = buildCaseStrip(record);
        return all;
    }();
    QUORVEL_CHECK(number >= 1 && number <= kCaseCount);
    return strips[static_cast<std::size_t>(number - 1)];
}
