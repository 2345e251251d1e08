#include "base/credits_ticker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CreditsTicker tickerOfWidth(int width, int intervalMs = 100)
{
    CreditsTicker ticker({intervalMs, 6360, kWindowWidthTwips});
    ticker.setLabelWidth(width);
    return ticker;
}

TEST(CreditsTicker, IdleUntilResetThenStartsWhollyRightOfTheClientArea)
{
    CreditsTicker ticker = tickerOfWidth(1500, 200);
    EXPECT_EQ(ticker.intervalMs(), 0); // a timer of interval 0 never fires
    ticker.reset();
    EXPECT_EQ(ticker.intervalMs(), 200);
    EXPECT_EQ(ticker.top(), 6360);
    EXPECT_EQ(ticker.left(), 9600);
    EXPECT_GT(ticker.left(), kClientWidthTwips);
    // It enters from the right edge, each tick bringing 255 twips more of it into view.
    ticker.tick();
    EXPECT_EQ(ticker.left(), 9345);
    EXPECT_EQ(kClientWidthTwips - ticker.left(), 135);
    ticker.tick();
    EXPECT_EQ(kClientWidthTwips - ticker.left(), 390);
}

// From reset the label stands at 9600 − 255 k after k ticks. The tick that finds it strictly
// beyond −width wraps it, and still takes its step.
TEST(CreditsTicker, WrapsOnTheTickThatFindsTheLabelWhollyGone)
{
    struct Row {
        int width;
        int wrappingTick;
    } const rows[] = {
        {1620, 46}, // tick 44 leaves it at −1620, its right edge exactly at 0: one more step first
        {1619, 45}, // −1620 is one twip beyond: tick 45 wraps
        {1365, 45}, // tick 43 leaves it at −1365 = −width: on to −1620, then the wrap
        {1364, 44}, // −1365 is one twip beyond: tick 44 wraps
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        CreditsTicker ticker = tickerOfWidth(row.width);
        ticker.reset();
        for (int k = 1; k < row.wrappingTick; ++k) {
            ticker.tick();
            ASSERT_EQ(ticker.left(), 9600 - 255 * k);
        }
        ticker.tick();
        EXPECT_EQ(ticker.left(), 9600 - 255);
    }
}

TEST(CreditsTicker, ResetStartsAPassAgainFromTheRight)
{
    CreditsTicker ticker = tickerOfWidth(1500);
    ticker.reset();
    for (int i = 0; i < 10; ++i)
        ticker.tick();
    EXPECT_EQ(ticker.left(), 9600 - 2550);
    ticker.reset();
    EXPECT_EQ(ticker.left(), 9600);
}

TEST(CreditsTicker, ThePlaceAndIntervalAreTheScreens)
{
    CreditsTicker ticker({200, 5000, 7000});
    ticker.setLabelWidth(300);
    ticker.reset();
    EXPECT_EQ(ticker.intervalMs(), 200);
    EXPECT_EQ(ticker.top(), 5000);
    EXPECT_EQ(ticker.left(), 7000);
    std::vector<int> lefts;
    for (int i = 0; i < 31; ++i) {
        ticker.tick();
        lefts.push_back(ticker.left());
    }
    // 7000 − 255 × 29 = −395 < −300: the 30th tick wraps to 7000 − 255.
    EXPECT_EQ(lefts[28], -395);
    EXPECT_EQ(lefts[29], 6745);
    EXPECT_EQ(lefts[30], 6490);
}

} // namespace
