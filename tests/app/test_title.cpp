/*
 * Tests the title screen and the heart monitor on the case screens. It covers the colourStep
 * arithmetic that cycles the caption colours, the title layout and colour timer, the sweep
 * demonstration and its beat cue, the clicks that leave the title for case 1, and per-case monitor
 * placement and bar-click behaviour. TitleTest arrives at the title in SetUp, and CaseMonitorTest
 * arrives at a chosen case. Several tests run real events so the sweep moves the cover or bar, and
 * they read the state at each beat through `player.onPlay`.
 */
#include "app/screen_set.h"
#include "cases/case_screen.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/screen_set_fixture.h"
#include "support/widget_mouse.h"
#include "title/colour_step.h"
#include "title/title_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <functional>

namespace {

// tagNumber reads the leading integer after spaces, giving 0 for an empty tag. As the rows show, a
// tag matching the first colour moves to the second, one matching the second moves to the third,
// and the third or any other tag moves to the first. For example, "11" with colours 1, 5, 9 gives
// "1".
TEST(ColourStep, EachLabelRunsThroughItsThreeColours)
{
    EXPECT_EQ(tagNumber(""), 0);
    EXPECT_EQ(tagNumber("12"), 12);
    EXPECT_EQ(tagNumber(" 7abc"), 7);
    // From the empty tag the first step goes to color1, then round and round.
    std::string tag;
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        tag = colourStep(tag, 7, 2, 3);
        seen.push_back(tag);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "2", "3", "7", "2", "3", "7"}));
    EXPECT_EQ(colourStep("11", 1, 5, 9), "1"); // none of the three
    EXPECT_EQ(colourStep("9", 1, 5, 9), "1");
}

// An ordinary click on a moving part: the press, then the release at the same point a few sweep
// ticks later, when the cover or bar pressed has moved on from under it.
void clickWhileItMoves(QWidget *widget, QPoint at, const std::function<bool()> &movedOn)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    // The press carries LeftButton as both the button and the held buttons.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QDeadlineTimer deadline(10000);
    // Runs events until the moving part has left the pressed point. The ASSERT below only returns
    // from this helper, so on timeout the release is never sent.
    while (!movedOn() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(movedOn());
    // The release reports LeftButton as its button and NoButton as held, with the same position as
    // the press.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// SetUp arrives at the title and keeps a pointer to it. A test that replaces `screens` must
// refresh `title`, because the old screen goes with the old set.
class TitleTest : public ScreenSetTest {
protected:
    TitleScreen *title = nullptr;

    void SetUp() override
    {
        ScreenSetTest::SetUp();
        screens->arrive(ScreenId::title());
        title = &dynamic_cast<TitleScreen &>(screens->get(ScreenId::title()));
    }
    QColor textColour(QLabel *label) const { return label->palette().color(QPalette::WindowText); }
};

// Checks each element's rectangle and pixel font size; a pixelSize of -1 skips the font check for
// the monitor.
TEST_F(TitleTest, ElementsStandWhereTheLayoutPutsThem)
{
    struct Element {
        QWidget *widget;
        QRect pixels;
        int pixelSize;
    };
    const Element elements[] = {
        {title->titleLabel(), {64, 112, 497, 185}, 96},           // Label2, 楷体 72 pt
        {title->publisherLabel(), {192, 384, 241, 33}, 29},       // Label1, 楷体 21.75 pt
        {title->latinPublisherLabel(), {112, 416, 425, 33}, 18},  // Label3, MS Sans Serif 13.5 pt
        {title->editionButton(), {288, 328, 81, 33}, 19},         // Command1, 楷体 14.25 pt
        {title->editionBox(), {288, 328, 81, 37}, 16},            // Text1, 宋体 12 pt
        {title->monitor(), {0, 0, 632, 106}, -1},                 // Image1 with the cover and the bar
    };
    for (const Element &e : elements) {
        SCOPED_TRACE(e.widget->objectName().toStdString());
        EXPECT_EQ(e.widget->geometry(), e.pixels);
        if (e.pixelSize > 0) {
            EXPECT_EQ(e.widget->font().pixelSize(), e.pixelSize);
        }
    }
    EXPECT_EQ(title->titleLabel()->text(), "Quorvel");
    EXPECT_TRUE(title->titleLabel()->font().italic());
    EXPECT_TRUE(title->editionBox()->font().underline());
    EXPECT_EQ(title->editionBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(title->latinPublisherLabel()->font().bold());
    // The text box lies over the button of the same caption and hides it.
    EXPECT_EQ(title->childAt(title->editionButton()->geometry().center()), title->editionBox());
    EXPECT_EQ(textColour(title->titleLabel()), QColor(255, 0, 0));
    EXPECT_EQ(textColour(title->publisherLabel()), QColor(0, 0, 255));
}

// The timer ticks every 555 ms, and each tick advances both captions one step. The first step from
// the starting blue publisher and red title gives grey and dark blue. The fourth row repeats the
// first, showing a cycle of three.
TEST_F(TitleTest, CaptionsChangeColourEvery555Ms)
{
    EXPECT_TRUE(title->colourTimer().isActive());
    EXPECT_EQ(title->colourTimer().interval(), 555);
    const QColor grey(192, 192, 192), green(0, 128, 0), cyan(0, 128, 128);
    const QColor darkBlue(0, 0, 128), magenta(128, 0, 128), lightBlue(0, 0, 255);
    const std::pair<QColor, QColor> steps[] = {
        {grey, darkBlue}, {green, magenta}, {cyan, lightBlue}, {grey, darkBlue}};
    for (const auto &[publisher, name] : steps) {
        title->colourStepTick();
        EXPECT_EQ(textColour(title->publisherLabel()), publisher);
        EXPECT_EQ(textColour(title->titleLabel()), name);
    }
    EXPECT_EQ(textColour(title->latinPublisherLabel()), QColor(0, 0, 255)); // never changes
}

// The sweep is already uncovering when the title is built, with the cover visible and the bar
// hidden. By the first play, a synchronous beat, the bar has appeared.
TEST_F(TitleTest, TheDemonstrationRunsFromCreationWithTheBarHiddenUntilTheFirstTick)
{
    const MonitorSweep &sweep = title->sweep();
    EXPECT_EQ(sweep.state(), MonitorSweep::State::Uncovering);
    EXPECT_FALSE(sweep.barVisible());
    EXPECT_TRUE(sweep.coverVisible());
    QDeadlineTimer deadline(10000);
    while (player.plays.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(sweep.barVisible());
    ASSERT_FALSE(player.plays.empty());
    EXPECT_EQ(player.plays[0], (RecordingPlayer::Play{sound::encodedCuePath(Cue::Beat), PlayMode::Sync}));
}

// Each target gets a fresh set. A click must hide the title, show case 1, stop the sweep and play
// nothing, while the colour timer keeps running. Command1 is clicked through the button's click()
// because the box covers it.
TEST_F(TitleTest, AClickAlmostAnywhereOpensCaseOneSilently)
{
    const std::pair<const char *, std::function<void(TitleScreen *)>> targets[] = {
        {"window", [](TitleScreen *t) { click(t, {600, 300}); }},
        {"Label1", [](TitleScreen *t) { click(t->publisherLabel()); }},
        {"Label2", [](TitleScreen *t) { click(t->titleLabel()); }},
        {"Label3", [](TitleScreen *t) { click(t->latinPublisherLabel()); }},
        {"Image1 (strip, cover or bar)", [](TitleScreen *t) { click(t->monitor(), {300, 50}); }},
        {"Command1", [](TitleScreen *t) { t->editionButton()->click(); }},
        {"Text1", [](TitleScreen *t) { click(t->editionBox()); }},
    };
    for (const auto &[name, clickOn] : targets) {
        SCOPED_TRACE(name);
        screens = std::make_unique<ScreenSet>();
        screens->arrive(ScreenId::title());
        title = &dynamic_cast<TitleScreen &>(screens->get(ScreenId::title()));
        player.plays.clear();
        clickOn(title);
        EXPECT_FALSE(title->isVisible());
        Screen *caseOne = screens->existing(ScreenId::caseScreen(1));
        ASSERT_NE(caseOne, nullptr);
        EXPECT_TRUE(caseOne->isVisible());
        EXPECT_EQ(title->sweep().state(), MonitorSweep::State::Idle);
        EXPECT_TRUE(player.plays.empty());
        EXPECT_TRUE(title->colourTimer().isActive()); // the colours go on, unseen
    }
}

// The press lands 3 px right of and 20 px below the cover's top-left; the release comes only after
// the cover has moved away, and still counts.
TEST_F(TitleTest, AClickOnTheCoverCountsThoughTheCoverMovedOnBeforeTheRelease)
{
    MonitorView *view = title->monitor();
    const QPoint onCover = view->coverRect().topLeft().toPoint() + QPoint(3, 20);
    ASSERT_EQ(view->partAt(onCover), MonitorView::Part::Cover);
    clickWhileItMoves(view, onCover, [&] { return !view->coverRect().contains(onCover); });
    EXPECT_FALSE(title->isVisible());
    Screen *caseOne = screens->existing(ScreenId::caseScreen(1));
    ASSERT_NE(caseOne, nullptr);
    EXPECT_TRUE(caseOne->isVisible());
}

class CaseMonitorTest : public ScreenSetTest {
protected:
    // Arrives at case n and returns its screen, so each test can drive the monitor of a chosen
    // case.
    CaseScreen &arrive(int n)
    {
        screens->arrive(ScreenId::caseScreen(n));
        return dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(n)));
    }
};

// Every arrival restarts the sweep at cover left 0. Each beep records the painted cover position
// next to the sweep's, and the two must agree: the picture is brought up to date before each beep.
TEST_F(CaseMonitorTest, EveryArrivalRestartsTheMonitorAndEachBeepFindsItPainted)
{
    CaseScreen &c = arrive(1);
    EXPECT_EQ(c.sweep().state(), MonitorSweep::State::Uncovering);
    EXPECT_EQ(c.sweep().coverLeft(), 0);
    // Beeps before the window system shows the window can find nothing painted yet.
    QDeadlineTimer exposed(10000);
    while (!(c.windowHandle() && c.windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<std::pair<int, int>> paintedAtBeep;
    player.onPlay = [&](const RecordingPlayer::Play &) {
        paintedAtBeep.emplace_back(c.monitor()->paintedCoverLeft(), c.sweep().coverLeft());
    };
    QDeadlineTimer deadline(10000);
    while (paintedAtBeep.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GE(paintedAtBeep.size(), 3u);
    for (const auto &[painted, held] : paintedAtBeep)
        EXPECT_EQ(painted, held) << "a beep at " << held << " found " << painted << " painted";

    // Leaving stops the sweep where it stood, with the cover left above 0. Coming back to case 1
    // through the index resets it to 0 and to uncovering.
    c.goNext();
    EXPECT_EQ(c.sweep().state(), MonitorSweep::State::Idle);
    const int left = c.sweep().coverLeft();
    EXPECT_GT(left, 0); // halted where it was
    dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(2))).goToIndex();
    screens->arrive(ScreenId::caseScreen(1));
    EXPECT_EQ(c.sweep().coverLeft(), 0);
    EXPECT_EQ(c.sweep().state(), MonitorSweep::State::Uncovering);
}

// Cover and bar tops come from the case's SweepConfig divided by 15, so a value of 1440 would
// place the part at y 96. The strip sits at (0, 48) and the button has the same rectangle and
// caption on every case.
TEST_F(CaseMonitorTest, TheMonitorStandsWhereTheCaseSaysAndTheBarClickDependsOnTheCase)
{
    for (const int n : {1, 2, 3, 4, 5, 23, 27}) {
        SCOPED_TRACE("case " + std::to_string(n));
        CaseScreen &c = arrive(n);
        const SweepConfig &config = c.sweep().config();
        MonitorView *view = c.monitor();
        EXPECT_EQ(view->mapToParent(view->coverRect().topLeft().toPoint()).y(), config.coverTop / 15);
        EXPECT_EQ(view->mapToParent(view->barRect().topLeft().toPoint()).y(), config.barTop / 15);
        EXPECT_EQ(view->mapToParent(view->stripRect().topLeft().toPoint()), QPoint(0, 48));
        EXPECT_EQ(c.monitorButton()->geometry(), QRect(0, 160, 113, 33));
        EXPECT_EQ(c.monitorButton()->text(), "心电图监测");

        // Clicking the bar hides it only where config.barClickHides is set; the monitor button
        // always shows it again.
        click(view, view->barRect().center().toPoint());
        EXPECT_EQ(c.sweep().barVisible(), !config.barClickHides);
        c.monitorButton()->click();
        EXPECT_TRUE(c.sweep().barVisible());

        // Pressed on the bar and released after it moved on: still a click on the bar.
        const QPoint onBar = view->barRect().center().toPoint();
        clickWhileItMoves(view, onBar, [&] { return !view->barRect().contains(onBar); });
        EXPECT_EQ(c.sweep().barVisible(), !config.barClickHides);
        // Hides this case so that the next row's arrival leaves one case shown.
        c.hide();
    }
}

} // namespace
