// The calipers as plain logic: what a span reads, how presses and drags move the legs, what a click
// leaves alone, and where the label stands.
#include "calipers/calipers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A picture 632 px wide at the recorder's scale, and a label whose text is 6 px a byte.
CaliperPaper paper(double pxPerSecond = kPxPerSecond)
{
    return {.pxPerSecond = pxPerSecond, .startSeconds = 0, .width = 632, .height = 107, .traceTop = {}};
}
CaliperLabelMetrics metrics() { return {[](std::string_view text) { return 6.0 * text.size(); }, 12}; }

void drag(Calipers &c, double fromX, double toX, double y = 90)
{
    c.press(fromX, y);
    c.move((fromX + toX) / 2, y);
    c.release(toX, y);
}

struct SpanRow {
    double seconds;
    const char *label;
};

TEST(CaliperReading, GivesSecondsSmallSquaresAndTheRateFromQuarterOfASecond)
{
    const SpanRow rows[] = {
        {0.80, "0.80秒 · 20小格 · 75次/分"},
        {0.8043, "0.80秒 · 20小格 · 75次/分"},  // 76 columns, two successive peaks of case 1
        {-0.80, "0.80秒 · 20小格 · 75次/分"},   // legs either way round
        {0.81, "0.81秒 · 20.3小格 · 74次/分"},  // 20.25 squares, halves up
        {1.50, "1.50秒 · 37.5小格 · 40次/分"},
        {1.00, "1.00秒 · 25小格 · 60次/分"},
        {0.24, "0.24秒 · 6小格 · 250次/分"},    // the shortest span read as a rate
        {0.2351, "0.24秒 · 6小格 · 250次/分"},  // shown as 0.24, read as 0.24
        {0.23, "0.23秒 · 5.8小格"},             // a long PR interval is not a heart rate
        {0.16, "0.16秒 · 4小格"},
        {0.02, "0.02秒 · 0.5小格"},
        {0.0, "0.00秒 · 0小格"},
        {3.07, "3.07秒 · 76.8小格 · 20次/分"},  // a pause
    };
    for (const SpanRow &row : rows)
        EXPECT_EQ(readSpan(row.seconds).label(), row.label) << row.seconds;
    EXPECT_DOUBLE_EQ(readSpan(0.8043).seconds(), 0.80);
    EXPECT_FALSE(readSpan(0.23).ratePerMinute);
}

TEST(Calipers, ADragSpansFromThePressToTheRelease)
{
    Calipers c(paper(), metrics());
    EXPECT_FALSE(c.shown());
    drag(c, 100.5, 176.5);
    ASSERT_TRUE(c.shown());
    EXPECT_FALSE(c.pressed());
    EXPECT_DOUBLE_EQ(c.firstLeg(), 100.5 / kPxPerSecond);
    EXPECT_DOUBLE_EQ(c.secondLeg(), 176.5 / kPxPerSecond);
    EXPECT_EQ(c.reading().label(), "0.80秒 · 20小格 · 75次/分");

    // Drawn out leftwards, it reads the same.
    Calipers back(paper(), metrics());
    drag(back, 176.5, 100.5);
    EXPECT_EQ(back.reading().label(), c.reading().label());
}

// The reading is a time on the strip: the same span of paper reads the same at any number of
// pixels per second, and a new scale keeps the legs on their times.
TEST(Calipers, TheReadingDoesNotDependOnThePixelsPerSecond)
{
    Calipers twice(paper(2 * kPxPerSecond), metrics());
    drag(twice, 201, 353);
    EXPECT_EQ(twice.reading().label(), "0.80秒 · 20小格 · 75次/分");

    Calipers c(paper(), metrics());
    drag(c, 100.5, 176.5);
    const double first = c.firstLeg(), second = c.secondLeg();
    CaliperPaper larger = paper(2 * kPxPerSecond);
    larger.width = 1264;
    c.setPaper(larger);
    EXPECT_DOUBLE_EQ(c.firstLeg(), first);
    EXPECT_DOUBLE_EQ(c.secondLeg(), second);
    EXPECT_NEAR(c.layout().secondLegX, 353, 1e-9);
}

TEST(Calipers, APressThatBarelyMovesIsAClickAndChangesNothing)
{
    Calipers c(paper(), metrics());
    c.press(200, 90);
    c.move(203, 99); // 3 px across, 9 px down: no drag
    c.release(203, 99);
    EXPECT_FALSE(c.shown());

    drag(c, 100.5, 176.5);
    const double first = c.firstLeg(), second = c.secondLeg();
    for (const double x : {300.0, 176.5, 100.5, 140.0}) { // elsewhere, on each leg, on the bar
        const double y = x == 140.0 ? c.layout().barY : 90;
        c.press(x, y);
        c.move(x + 3, y);
        c.release(x - 3, y);
        EXPECT_TRUE(c.shown());
        EXPECT_EQ(c.firstLeg(), first) << x;
        EXPECT_EQ(c.secondLeg(), second) << x;
    }
}

TEST(Calipers, ADragThatComesBackStaysADrag)
{
    Calipers c(paper(), metrics());
    c.press(200, 90);
    c.move(210, 90);
    EXPECT_EQ(c.dragging(), CaliperGrip::SecondLeg);
    c.release(201, 90);
    ASSERT_TRUE(c.shown());
    EXPECT_EQ(c.reading().centiseconds, 1);
}

TEST(Calipers, ALegIsTakenWithinAFewPixelsAndMovesBySoMuch)
{
    Calipers c(paper(), metrics());
    drag(c, 100.5, 176.5);
    EXPECT_EQ(c.gripAt(180, 90), CaliperGrip::SecondLeg);
    EXPECT_EQ(c.gripAt(97, 50), CaliperGrip::FirstLeg);
    EXPECT_EQ(c.gripAt(182, 90), CaliperGrip::None);

    // Taken 3 px to its right, the second leg moves as far as the pointer, without a jump.
    c.press(179.5, 90);
    c.move(190, 92);
    EXPECT_EQ(c.dragging(), CaliperGrip::SecondLeg);
    c.release(217.5, 95);
    EXPECT_DOUBLE_EQ(c.firstLeg(), 100.5 / kPxPerSecond);
    EXPECT_NEAR(c.secondLeg(), 214.5 / kPxPerSecond, 1e-12);

    // The first leg may be dragged past the second.
    drag(c, 100.5, 300.5);
    EXPECT_NEAR(c.firstLeg(), 300.5 / kPxPerSecond, 1e-12);
    EXPECT_EQ(c.reading().centiseconds, readSpan(86.0 / kPxPerSecond).centiseconds);
}

TEST(Calipers, TheBarMovesBothLegsAndKeepsTheSpanWithinThePicture)
{
    Calipers c(paper(), metrics());
    drag(c, 100.5, 176.5);
    const CaliperLayout l = c.layout();
    EXPECT_EQ(c.gripAt(140, l.barY + 3), CaliperGrip::Bar);
    EXPECT_EQ(c.gripAt(l.label.left + 2, l.label.top + 2), CaliperGrip::Bar); // the label is held with it
    EXPECT_EQ(c.gripAt(140, l.barY + 20), CaliperGrip::None);

    const std::string reading = c.reading().label();
    c.press(140, l.barY);
    c.move(200, l.barY + 30); // up or down does not matter
    EXPECT_EQ(c.dragging(), CaliperGrip::Bar);
    c.release(216, l.barY);
    EXPECT_NEAR(c.firstLeg(), 176.5 / kPxPerSecond, 1e-12);
    EXPECT_NEAR(c.secondLeg(), 252.5 / kPxPerSecond, 1e-12);
    EXPECT_EQ(c.reading().label(), reading);

    // Marched against the right edge, it stops there whole.
    c.press(200, l.barY);
    c.release(2000, l.barY);
    EXPECT_NEAR(c.layout().secondLegX, 631.5, 1e-9);
    EXPECT_NEAR(c.layout().firstLegX, 555.5, 1e-9);
    EXPECT_EQ(c.reading().label(), reading);
    c.press(600, l.barY);
    c.release(-2000, l.barY);
    EXPECT_NEAR(c.layout().firstLegX, 0.5, 1e-9);
    EXPECT_EQ(c.reading().label(), reading);
}

TEST(Calipers, ANewDragElsewhereReplacesThem)
{
    Calipers c(paper(), metrics());
    drag(c, 100.5, 176.5);
    drag(c, 400.5, 300.5);
    EXPECT_NEAR(c.firstLeg(), 400.5 / kPxPerSecond, 1e-12);
    EXPECT_NEAR(c.secondLeg(), 300.5 / kPxPerSecond, 1e-12);
    // Until the press has become a drag the old pair stays.
    c.press(500, 90);
    c.move(502, 90);
    EXPECT_NEAR(c.firstLeg(), 400.5 / kPxPerSecond, 1e-12);
}

TEST(Calipers, TheLegsStayWithinThePicture)
{
    Calipers c(paper(), metrics());
    drag(c, 620, 900);
    EXPECT_NEAR(c.layout().secondLegX, 631.5, 1e-9);
    drag(c, 10, -50);
    EXPECT_NEAR(c.layout().secondLegX, 0.5, 1e-9);
    c.press(10, 90);
    c.release(-300, 90);
    EXPECT_NEAR(c.layout().firstLegX, 0.5, 1e-9);

    // A narrower picture brings them in.
    drag(c, 500.5, 600.5);
    CaliperPaper narrow = paper();
    narrow.width = 550;
    c.setPaper(narrow);
    EXPECT_NEAR(c.layout().secondLegX, 549.5, 1e-9);
    EXPECT_NEAR(c.layout().firstLegX, 500.5, 1e-9);
}

TEST(Calipers, ClearTakesThemAwayAndEndsADrag)
{
    Calipers c(paper(), metrics());
    drag(c, 100.5, 176.5);
    c.press(300, 90);
    c.move(350, 90);
    c.clear();
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(c.pressed());
    c.move(400, 90);
    c.release(420, 90);
    EXPECT_FALSE(c.shown());
    EXPECT_EQ(c.gripAt(100.5, 90), CaliperGrip::None);
}

// The label stands above the trace on the bar where there is room, else at the top edge, and
// always within the picture.
TEST(Calipers, TheLabelStandsAboveTheTraceWhereItCan)
{
    double top = 60;
    CaliperPaper p = paper();
    p.traceTop = [&top](double, double) { return top; };
    Calipers c(p, metrics());
    drag(c, 100.5, 176.5);
    CaliperLayout l = c.layout();
    EXPECT_EQ(l.text, "0.80秒 · 20小格 · 75次/分");
    EXPECT_DOUBLE_EQ(l.label.height, 16);
    EXPECT_DOUBLE_EQ(l.label.width, 6.0 * l.text.size() + 4);
    EXPECT_LT(l.barY, top);
    EXPECT_LT(l.label.top + l.label.height, l.barY);
    EXPECT_GT(l.label.top, 0);
    EXPECT_NEAR(l.label.left + l.label.width / 2, (100.5 + 176.5) / 2, 1e-9);

    top = 12; // a tall R wave under the label
    l = c.layout();
    EXPECT_EQ(l.label.top, 0);
    EXPECT_EQ(l.barY, l.label.height + 1);

    drag(c, 631, 600);
    l = c.layout();
    EXPECT_NEAR(l.label.left + l.label.width, 632, 1e-9);

    Calipers plain(paper(), metrics()); // no trace given
    drag(plain, 100.5, 176.5);
    EXPECT_EQ(plain.layout().label.top, 0);
}

} // namespace
