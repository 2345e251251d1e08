/*
 * Sizes a printed strip in whole 5 mm squares and flows blocks of known heights down the pages.
 */
#include "print/page_layout.h"

#include <algorithm>
#include <cmath>

namespace print {
namespace {

// Rounds up to a multiple of 5 mm: 12 gives 15, and the small epsilon keeps 15 (or a hair above
// it) at 15.
double wholeSquares(double mm) { return std::ceil(mm / 5 - 1e-9) * 5; }

} // namespace

StripBox printedStrip(double seconds, double lowMv, double highMv)
{
    StripBox box;
    box.traceWidthMm = seconds * kMmPerSecond;
    box.widthMm = box.traceLeftMm + box.traceWidthMm;
    // Room above is kept for at least 1 mV.
    const double above = wholeSquares(std::max(highMv, 1.0) * kMmPerMv + kRoomMm);
    const double below = wholeSquares(std::max(-lowMv, 0.0) * kMmPerMv + kRoomMm);
    box.baselineMm = above;
    box.heightMm = above + below;
    return box;
}

std::vector<Placement> flow(std::span<const Block> blocks, double topMm, double bottomMm)
{
    std::vector<Placement> placed;
    placed.reserve(blocks.size());
    int page = 0;
    double y = topMm;
    for (const Block &b : blocks) {
        // A block at a page's top takes no space before it and never moves on, even if it is
        // taller than the page.
        const bool first = y <= topMm;
        double top = first ? y : y + b.spaceBeforeMm;
        if (!first && top + b.heightMm > bottomMm) {
            ++page;
            top = topMm;
        }
        placed.push_back({page, top});
        y = top + b.heightMm;
    }
    return placed;
}

// No blocks gives zero pages.
int pageCount(std::span<const Placement> placed) { return placed.empty() ? 0 : placed.back().page + 1; }

} // namespace print
