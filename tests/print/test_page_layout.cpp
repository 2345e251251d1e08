/*
 * Checks the print layout arithmetic with fixed numbers and exact results. It covers how a strip
 * box is sized from a trace's length and voltage range, how millimetres become device units and
 * picture pixels, and how blocks flow onto pages. The layout functions are called directly, with
 * no rendering.
 */
#include "print/page_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace print;

TEST(PageLayout, PrintedStripStandsAtTrueScaleWithinTheMargins)
{
    // 6.7 s at 25 mm/s gives 167.5 mm of trace. The 10 mm calibration stretch before it makes
    // 177.5 mm, and a point at 1.0 s lands at 10 + 1.0 × 25 = 35 mm.
    const StripBox box = printedStrip(6.7, -0.4, 1.6);
    EXPECT_DOUBLE_EQ(box.traceWidthMm, 167.5);
    EXPECT_DOUBLE_EQ(box.traceLeftMm, 10);
    EXPECT_DOUBLE_EQ(box.widthMm, 177.5);
    EXPECT_LE(box.widthMm, kBodyWidthMm);
    EXPECT_DOUBLE_EQ(stripX(box, 1.0), 35);
    // room for the 1.6 mV wave above, on whole 5 mm squares, and for the 0.4 mV below
    EXPECT_DOUBLE_EQ(box.baselineMm, 20);
    EXPECT_DOUBLE_EQ(box.heightMm, 30);
}

TEST(PageLayout, PrintedStripKeepsRoomForTheCalibrationPulse)
{
    // a low trace, all below 1 mV, still leaves the pulse's 10 mm and a margin above the baseline
    for (const double high : {0.0, 0.3, 0.99, 1.0}) {
        const StripBox box = printedStrip(6.7, -2.0, high);
        EXPECT_GE(box.baselineMm, 10 + kRoomMm) << high;
        // The baseline must sit on a whole 5 mm line: taking away its largest multiple of 5 leaves
        // zero.
        EXPECT_DOUBLE_EQ(box.baselineMm - 5 * static_cast<int>(box.baselineMm / 5), 0) << high;
        // A low of -2.0 mV needs 20 mm below the baseline, plus the room.
        EXPECT_GE(box.heightMm - box.baselineMm, 20 + kRoomMm) << high;
    }
}

TEST(PageLayout, DeviceUnitsAndPicturePixels)
{
    // At 1200 units per inch, 25.4 mm is 1200 units, and mm() inverts units().
    constexpr DeviceScale scale{1200};
    EXPECT_DOUBLE_EQ(scale.units(25.4), 1200);
    EXPECT_DOUBLE_EQ(scale.mm(scale.units(167.5)), 167.5);
    // a picture's pixel at 96 dpi: 96 of them make an inch on paper
    EXPECT_DOUBLE_EQ(96 * scale.unitsPerPicturePixel(), scale.units(25.4));
}

TEST(PageLayout, BlocksFlowOntoPagesWhole)
{
    const double body = kBodyBottomMm - kBodyTopMm;
    struct Row {
        const char *what;
        std::vector<Block> blocks;
        std::vector<Placement> expected;
    };
    // Each block is {height, gap before it} and each placement is {page, top}. In the third row 30
    // mm remain, 5 + 26 = 31 does not fit, so the block starts page 1 at the top and the next
    // follows at 26 + 5 = 31.
    const Row rows[] = {
        {"one after another, the gap kept", {{10, 0}, {20, 5}}, {{0, kBodyTopMm}, {0, kBodyTopMm + 15}}},
        {"one that reaches the bottom exactly stays", {{body - 30, 0}, {25, 5}},
         {{0, kBodyTopMm}, {0, kBodyBottomMm - 25}}},
        {"one that would cross the bottom goes over, without its gap", {{body - 30, 0}, {26, 5}, {10, 5}},
         {{0, kBodyTopMm}, {1, kBodyTopMm}, {1, kBodyTopMm + 31}}},
        {"one taller than the body stands alone", {{10, 0}, {body + 40, 5}, {10, 5}},
         {{0, kBodyTopMm}, {1, kBodyTopMm}, {2, kBodyTopMm}}},
    };
    for (const Row &row : rows) {
        const std::vector<Placement> placed = flow(row.blocks);
        EXPECT_EQ(placed, row.expected) << row.what;
        EXPECT_EQ(pageCount(placed), row.expected.back().page + 1) << row.what;
    }
    // An empty list places nothing and counts no pages.
    EXPECT_EQ(pageCount(flow({})), 0);
}
