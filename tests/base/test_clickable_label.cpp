/*
 * Tests the pointing-hand cursor drawing and ClickableLabel's behaviour, driving the widget with
 * synthetic events sent straight to it. The PointingHand tests check the 32-pixel picture, its hot
 * spot and how a device-pixel ratio picks a whole-number scale for the cursor. The
 * ClickableLabelTest fixture places two labels in one shown, active window and counts the first
 * label's clicked signal. Its tests cover mouse clicks, keyboard activation, when the focus frame
 * shows, and how the border and frame are painted.
 */
#include "base/clickable_label.h"
#include "base/pointing_hand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <tuple>

namespace {

TEST(PointingHand, AHandWithTheFingertipOnTheHotSpot)
{
    const QImage hand = pointingHandImage();
    ASSERT_EQ(hand.size(), QSize(32, 32));
    EXPECT_EQ(kPointingHandHotSpot, QPoint(12, 1));
    EXPECT_EQ(hand.pixelColor(12, 1), QColor(Qt::black));   // the outline of the fingertip
    EXPECT_EQ(hand.pixelColor(12, 2), QColor(Qt::white));   // inside the finger
    EXPECT_EQ(hand.pixelColor(12, 0).alpha(), 0);           // nothing above it
    EXPECT_EQ(hand.pixelColor(0, 31).alpha(), 0);
    // Every pixel must be fully transparent, pure black or pure white, so the hand stays a
    // two-colour picture at any scale.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = hand.pixelColor(x, y);
            EXPECT_TRUE(c.alpha() == 0 || c == QColor(Qt::black) || c == QColor(Qt::white)) << x << "," << y;
        }
    }
}

TEST(PointingHand, AtScaleTwoItIsDrawnTwiceTheSizeWithTheHotSpotScaled)
{
    // FastTransformation is nearest-neighbour scaling, so the scale-2 image must be each scale-1
    // pixel repeated as a 2×2 block.
    EXPECT_EQ(pointingHandImage(2), pointingHandImage(1).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The rows fit rounding to the nearest whole scale with 1 as the floor: 1.25 gives 1, 1.5
    // gives 2, and 0.5 still gives 1.
    const std::tuple<qreal, int> rows[] = {{1.0, 1}, {1.25, 1}, {1.5, 2}, {2.0, 2}, {3.0, 3}, {0.5, 1}};
    for (const auto &[ratio, scale] : rows) {
        SCOPED_TRACE(ratio);
        EXPECT_EQ(pointingHandScale(ratio), scale);
        const QCursor cursor = pointingHandCursor(ratio);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32) * scale);
        EXPECT_EQ(cursor.hotSpot(), QPoint(12, 1) * scale);
    }
}

// The labels are children of window, so the window deletes them when the fixture is destroyed.
class ClickableLabelTest : public testing::Test {
protected:
    QWidget window;
    ClickableLabel *label = new ClickableLabel(QStringLiteral("1.阵发性房速"), &window);
    ClickableLabel *other = new ClickableLabel(QStringLiteral("2.房性早搏"), &window);
    int clicks = 0;

    void SetUp() override
    {
        label->setGeometry(10, 10, 150, 25);
        other->setGeometry(10, 40, 150, 25);
        QObject::connect(label, &ClickableLabel::clicked, [this] { ++clicks; });
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // Focus only sticks in the active window, so SetUp polls events for up to 10 s until the
        // window is active before any test sets focus.
        QDeadlineTimer deadline(10000);
        while (QApplication::activeWindow() != &window && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // sendEvent delivers at once, so clicks can be checked right after each call.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // The buttons state holds the button on a press and nothing on a release, the way a real
        // release reports it.
        QMouseEvent event(type, QPointF(at), QPointF(label->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    }
    void key(QEvent::Type type, int code, bool autoRepeat = false)
    {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(label, &event);
    }
};

TEST_F(ClickableLabelTest, ALeftClickOnItIsAClick)
{
    const QPoint inside = label->rect().center();
    other->setFocus(Qt::OtherFocusReason);
    struct Row {
        const char *name;
        Qt::MouseButton button;
        QPoint release;
        int clicks;
    };
    // The label is 25 px high, so a release at y = 60 in its own coordinates lies outside it.
    const Row rows[] = {
        {"left, let go over it", Qt::LeftButton, inside, 1},
        {"left, dragged off before letting go", Qt::LeftButton, {inside.x(), 60}, 0},
        {"right", Qt::RightButton, inside, 0},
        {"middle", Qt::MiddleButton, inside, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clicks = 0;
        mouse(QEvent::MouseButtonPress, row.button, inside);
        mouse(QEvent::MouseButtonRelease, row.button, row.release);
        EXPECT_EQ(clicks, row.clicks);
    }
    // A release without its press (the press went elsewhere) is no click.
    clicks = 0;
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(other->hasFocus()); // a click does not take the focus
}

TEST_F(ClickableLabelTest, SpaceWhenLetGoAndEnterWhenPressed)
{
    // Each key event goes straight to label, so the label must decide for itself whether it holds
    // the focus.
    label->takeKeyboardFocus();
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    // An auto-repeated press while Space is held must not add a click. Only the first release
    // after a press counts.
    key(QEvent::KeyPress, Qt::Key_Space, true); // held down
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    key(QEvent::KeyRelease, Qt::Key_Space); // a release alone
    EXPECT_EQ(clicks, 1);
    key(QEvent::KeyPress, Qt::Key_Return);
    // Return and Enter click on the press, but the auto-repeated Return does not, which is why the
    // count reaches 3 and not 4.
    key(QEvent::KeyPress, Qt::Key_Return, true);
    key(QEvent::KeyPress, Qt::Key_Enter);
    EXPECT_EQ(clicks, 3);
    key(QEvent::KeyPress, Qt::Key_A);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(clicks, 3);
    // Space pressed, then the focus moves away before it is let go: nothing.
    key(QEvent::KeyPress, Qt::Key_Space);
    // The Space release still reaches label, so the label has to forget the pending press once it
    // loses focus.
    other->setFocus(Qt::TabFocusReason);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ClickableLabelTest, TheFocusFrameShowsOnlyWhenTheFocusCameByKeyboard)
{
    EXPECT_EQ(label->focusPolicy(), Qt::TabFocus);
    // Tab, Backtab and shortcut focus count as keyboard focus and draw the frame. Mouse and other
    // reasons do not.
    const std::pair<Qt::FocusReason, bool> rows[] = {
        {Qt::TabFocusReason, true},    {Qt::MouseFocusReason, false}, {Qt::BacktabFocusReason, true},
        {Qt::OtherFocusReason, false}, {Qt::ShortcutFocusReason, true}};
    for (const auto &[reason, framed] : rows) {
        SCOPED_TRACE(reason);
        other->setFocus(Qt::OtherFocusReason);
        label->setFocus(reason);
        ASSERT_TRUE(label->hasFocus());
        EXPECT_EQ(label->showsFocusFrame(), framed);
        EXPECT_FALSE(other->showsFocusFrame());
    }
    // The window going and coming back keeps the frame as it was.
    for (const bool framed : {true, false}) {
        other->setFocus(Qt::OtherFocusReason);
        label->setFocus(framed ? Qt::TabFocusReason : Qt::OtherFocusReason);
        // ActiveWindowFocusReason is what a window losing and regaining activation sends. It must
        // neither set nor clear the frame.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(label, &out);
        QApplication::sendEvent(label, &in);
        EXPECT_EQ(label->showsFocusFrame(), framed);
    }
}

TEST_F(ClickableLabelTest, TheFrameAndTheBorderAreDrawn)
{
    // The pixel at (147, 2) is expected as 128, 255, 128, which is the first value read as a BGR
    // colour.
    label->setColours(0x0080FF80, 0x00FF0000);
    label->setSingleBorder(true);
    other->setFocus(Qt::OtherFocusReason);
    const QImage plain = label->grab().toImage();
    label->setFocus(Qt::TabFocusReason);
    const QImage framed = label->grab().toImage();
    // The grab is in device pixels, so logical coordinates are multiplied by the ratio before
    // sampling.
    const qreal r = plain.devicePixelRatio();
    const auto at = [r](const QImage &image, int x, int y) { return image.pixelColor(int(x * r), int(y * r)); };
    EXPECT_EQ(at(plain, 0, 12), QColor(Qt::black));
    EXPECT_EQ(at(plain, 149, 12), QColor(Qt::black));
    EXPECT_EQ(at(plain, 75, 0), QColor(Qt::black));
    EXPECT_EQ(at(plain, 75, 24), QColor(Qt::black));
    EXPECT_EQ(at(plain, 147, 2), QColor(128, 255, 128));
    EXPECT_NE(plain, framed);
    EXPECT_EQ(at(framed, 0, 12), QColor(Qt::black));
    // A 1-pixel border on each side of the 150 × 25 label leaves 148 × 23 inside it.
    EXPECT_EQ(label->contentsRect(), QRect(1, 1, 148, 23));
}

} // namespace
