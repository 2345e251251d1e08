// The calipers over a picture, on widgets, at the display scale the test runs with (CTest runs it at
// 1 and at 2): the mouse's mapping to the strip's time, where they are drawn and what stands in front
// of them, and what clears them.
#include "calipers/caliper_overlay.h"
#include "support/caliper_mouse.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using caliper_mouse::click;
using caliper_mouse::drag;
using caliper_mouse::dragBetween;
using caliper_mouse::send;

// A strip picture of 632 × 107 px in plain paper colour, counting the presses it is given.
class Picture : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 251, 245)); }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A screen with the picture, a label standing in front of the picture's top, a push button and an
// option button; it counts the Esc presses that reach it.
class Window : public QWidget {
public:
    Window()
    {
        resize(632, 453);
        picture = new Picture(this);
        picture->setObjectName(QStringLiteral("Image2"));
        picture->setGeometry(0, 40, 632, 107);
        title = new QLabel(QStringLiteral("病历"), this);
        title->setAutoFillBackground(true);
        title->setGeometry(200, 8, 200, 41); // its lower 9 px over the picture
        button = new QPushButton(QStringLiteral("记录纸分析"), this);
        button->setGeometry(0, 160, 100, 33);
        option = new QRadioButton(QStringLiteral("正常心电图"), this);
        option->setGeometry(0, 200, 200, 33);
        calipers = new CaliperOverlay(picture, {});
        clearCalipersOnButtons(this);
    }
    Picture *picture;
    QLabel *title;
    QPushButton *button;
    QRadioButton *option;
    CaliperOverlay *calipers;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
    }
};

class CaliperOverlayTest : public testing::Test {
protected:
    std::unique_ptr<Window> window = std::make_unique<Window>();
    CaliperOverlay &calipers() { return *window->calipers; }
    void SetUp() override
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Legs on 0.40 s and 1.20 s, drawn from near the picture's foot.
    void spanSomething() { dragBetween(calipers(), 0.40, 1.20, 100); }
};

TEST_F(CaliperOverlayTest, ADragReadsTheStripsTimeAtThisScale)
{
    const CaliperOverlay &c = calipers();
    const qreal ratio = c.devicePixelRatioF();
    RecordProperty("scale", std::to_string(ratio));
    EXPECT_EQ(c.geometry(), window->picture->rect());
    EXPECT_EQ(c.calipers().paper().width, 632);
    EXPECT_EQ(c.calipers().paper().height, 107);

    // A pointer on a device pixel points at the middle of the time that pixel shows.
    const double halfPixel = 0.5 / ratio / kPxPerSecond;
    for (const double t : {0.0, 0.5031, 2.0, 6.68}) {
        EXPECT_NEAR(c.secondsAt(c.mousePointAt(t, 50)), t, halfPixel + 1e-12) << t;
        EXPECT_EQ(c.mousePointAt(t, 50).x() * ratio, std::floor(c.mousePointAt(t, 50).x() * ratio));
    }

    struct Span {
        double from;
        double to;
    };
    for (const Span s : {Span{0.4, 1.2}, Span{1.0, 2.16}, Span{5.5, 1.3}, Span{3.0, 3.16}}) {
        calipers().clear();
        QSignalSpy changed(&calipers(), &CaliperOverlay::changed);
        dragBetween(calipers(), s.from, s.to, 100);
        ASSERT_TRUE(c.calipers().shown());
        EXPECT_GE(changed.count(), 1);
        EXPECT_NEAR(c.calipers().firstLeg(), s.from, halfPixel + 1e-12);
        EXPECT_NEAR(c.calipers().secondLeg(), s.to, halfPixel + 1e-12);
        EXPECT_NEAR(c.calipers().reading().seconds(), std::abs(s.to - s.from), 0.01 + 1e-9) << s.from << " to " << s.to;
    }
}

// By mouse at this scale: a leg dragged alone, the bar dragged with both legs, and the pointer
// telling which is under it.
TEST_F(CaliperOverlayTest, ALegAndTheBarAreTakenAndMovedByMouse)
{
    spanSomething(); // 0.40 s to 1.20 s
    const double halfPixel = 0.5 / calipers().devicePixelRatioF() / kPxPerSecond;
    const Calipers &c = calipers().calipers();

    send(calipers(), QEvent::MouseMove, calipers().mousePointAt(1.2, 80), Qt::NoButton);
    EXPECT_EQ(calipers().cursor().shape(), Qt::SizeHorCursor);
    dragBetween(calipers(), 1.2, 1.6, 80);
    EXPECT_NEAR(c.firstLeg(), 0.4, halfPixel + 1e-12);
    EXPECT_NEAR(c.secondLeg(), 1.6, 2 * halfPixel + 1e-12);
    EXPECT_NEAR(c.reading().seconds(), 1.2, 0.01 + 1e-9);
    const std::string reading = c.reading().label();

    const double barY = c.layout().barY;
    send(calipers(), QEvent::MouseMove, calipers().mousePointAt(1.0, barY), Qt::NoButton);
    EXPECT_EQ(calipers().cursor().shape(), Qt::OpenHandCursor);
    dragBetween(calipers(), 1.0, 3.0, barY);
    EXPECT_NEAR(c.firstLeg(), 2.4, 2 * halfPixel + 1e-12);
    EXPECT_NEAR(c.secondLeg(), 3.6, 3 * halfPixel + 1e-12);
    EXPECT_EQ(c.reading().label(), reading); // marched along, the span is kept

    send(calipers(), QEvent::MouseMove, {10, 60}, Qt::NoButton);
    EXPECT_FALSE(calipers().testAttribute(Qt::WA_SetCursor));
}

TEST_F(CaliperOverlayTest, AClickChangesNothing)
{
    const QImage before = window->grab().toImage();
    QSignalSpy changed(&calipers(), &CaliperOverlay::changed);
    click(calipers(), {300, 60});
    drag(calipers(), {300, 60}, {303, 70}); // less than a few pixels across
    EXPECT_FALSE(calipers().calipers().shown());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(window->grab().toImage(), before);

    spanSomething();
    const QImage measured = window->grab().toImage();
    EXPECT_NE(measured, before);
    changed.clear();
    click(calipers(), {500, 60});
    click(calipers(), calipers().mousePointAt(1.2, 60)); // on a leg
    EXPECT_EQ(window->grab().toImage(), measured);
    EXPECT_EQ(changed.count(), 0);
}

// Drawn over the picture, within it, and behind the label that stands in front of it.
TEST_F(CaliperOverlayTest, TheyLieOverThePictureAndUnderWhatStandsInFrontOfIt)
{
    const QImage before = window->grab().toImage();
    dragBetween(calipers(), 2.2, 4.2, 100); // the label about x = 300, at the picture's top
    const QImage after = window->grab().toImage();
    const qreal ratio = after.devicePixelRatio();
    const QColor darkBlue(0, 0, 128);
    auto at = [&](const QImage &image, double x, double y) {
        return image.pixelColor(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
    };
    const CaliperLayout l = calipers().calipers().layout();
    EXPECT_EQ(at(after, l.firstLegX, 40 + 100), darkBlue); // the leg, on the picture
    EXPECT_EQ(at(after, l.secondLegX, 40 + 106.5), darkBlue); // a foot, on the picture's last row
    EXPECT_EQ(at(after, l.secondLegX + 2, 40 + 106.5), darkBlue);
    EXPECT_EQ(at(after, l.firstLegX, 40 + 107.5), at(before, l.firstLegX, 40 + 107.5)); // not below it
    EXPECT_EQ(at(after, (l.firstLegX + l.secondLegX) / 2, 40 + l.barY), darkBlue); // the bar
    // The label over the picture's top hides the calipers' label where the two meet.
    ASSERT_EQ(l.label.top, 0);
    const int from = static_cast<int>(std::max(200.0, l.label.left)), to = static_cast<int>(l.label.left + l.label.width);
    ASSERT_LT(from, to);
    int shownUnder = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 40; y < 49; ++y)
            EXPECT_EQ(at(after, x + 0.5, y + 0.5), at(before, x + 0.5, y + 0.5)) << x << ", " << y;
        for (int y = 49; y < 40 + l.label.height; ++y)
            shownUnder += at(after, x + 0.5, y + 0.5) != at(before, x + 0.5, y + 0.5);
    }
    EXPECT_GT(shownUnder, 0); // the rest of the label shows below it
    EXPECT_EQ(window->childAt(300, 45), window->title);
    EXPECT_EQ(window->childAt(300, 60), &calipers());
}

TEST_F(CaliperOverlayTest, EscClearsThemWhereverTheFocusIs)
{
    for (QWidget *focus : std::initializer_list<QWidget *>{window->button, window->option, window.get()}) {
        spanSomething();
        ASSERT_TRUE(calipers().calipers().shown());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(calipers().calipers().shown()) << focus->metaObject()->className();
    }
    // Taken by the calipers, Esc goes no further; with none shown it does.
    EXPECT_EQ(window->escapes, 0);
    QTest::keyClick(window->button, Qt::Key_Escape);
    EXPECT_EQ(window->escapes, 1);

    // Esc during a drag ends it.
    send(calipers(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(calipers(), QEvent::MouseMove, {200, 100}, Qt::LeftButton);
    QTest::keyClick(window->button, Qt::Key_Escape);
    send(calipers(), QEvent::MouseMove, {300, 100}, Qt::LeftButton);
    send(calipers(), QEvent::MouseButtonRelease, {300, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(calipers().calipers().shown());
}

TEST_F(CaliperOverlayTest, APushButtonClearsThemAndAnOptionButtonDoesNot)
{
    spanSomething();
    window->option->click();
    EXPECT_TRUE(calipers().calipers().shown());
    window->button->setFocus();
    QTest::keyClick(window->button, Qt::Key_Space);
    EXPECT_FALSE(calipers().calipers().shown());
    spanSomething();
    window->button->click();
    EXPECT_FALSE(calipers().calipers().shown());
}

TEST_F(CaliperOverlayTest, HidingThePictureOrTheScreenClearsThem)
{
    spanSomething();
    window->picture->hide();
    window->picture->show();
    EXPECT_FALSE(calipers().calipers().shown());
    spanSomething();
    window->hide();
    window->show();
    EXPECT_FALSE(calipers().calipers().shown());
}

// Off while a strip is wiped in: nothing to take hold of, the mouse goes to the picture.
TEST_F(CaliperOverlayTest, SwitchedOffTheyAreClearedAndLetTheMouseThrough)
{
    spanSomething();
    calipers().setCalipersEnabled(false);
    EXPECT_FALSE(calipers().calipers().shown());
    EXPECT_EQ(window->childAt(300, 60), window->picture);
    calipers().setCalipersEnabled(true);
    EXPECT_EQ(window->childAt(300, 60), &calipers());
    spanSomething();
    EXPECT_TRUE(calipers().calipers().shown());
}

// A strip whose picture grows (the quiz's wipe) keeps its calipers within the paper it has, or
// within the width it was given.
TEST_F(CaliperOverlayTest, TheyFollowThePicturesSize)
{
    dragBetween(calipers(), 5.0, 6.5, 100);
    window->picture->resize(500, 107);
    EXPECT_EQ(calipers().geometry(), QRect(0, 0, 500, 107));
    EXPECT_NEAR(calipers().calipers().layout().secondLegX, 499.5, 1e-9);

    calipers().setPaper({.pxPerSecond = kPxPerSecond, .startSeconds = 0, .width = 632, .height = 107, .traceTop = {}});
    window->picture->resize(640, 107);
    EXPECT_EQ(calipers().geometry(), QRect(0, 0, 640, 107));
    calipers().clear();
    drag(calipers(), {100, 100}, {639, 100});
    EXPECT_NEAR(calipers().calipers().layout().secondLegX, 631.5, 1e-9);
}

} // namespace
