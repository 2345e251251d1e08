// The case screens as a student uses them: the controls where the layout and the case's record put
// them, the twelve content buttons on the real widgets, leaving and coming back, the credit line,
// the keyboard and the answer box.
#include "app/screen_set.h"
#include "base/credits_line.h"
#include "base/geometry.h"
#include "base/text.h"
#include "cases/answer_box.h"
#include "base/captioned_frame.h"
#include "cases/case_screen.h"
#include "cases/still_picture.h"
#include "catalogue/case_catalogue.h"
#include "index/case_index_screen.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/screen_set_fixture.h"
#include "support/widget_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <string>

namespace {

// Builds the record one play leaves in the recording player, the cue's encoded path and its mode,
// so a test can compare the player's whole list of plays with a single EXPECT_EQ.
RecordingPlayer::Play played(Cue cue, PlayMode mode) { return {sound::encodedCuePath(cue), mode}; }

// Spins the event loop for the whole `ms` with no early exit, so paints and timers already queued
// get delivered; the no-paint test uses it to let the first paints and the monitor's start pass
// before it begins counting.
void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    // Each pass handles events for at most 5 ms, so the deadline is checked again at least that
    // often.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until `done`, for ten seconds at most (a busy machine may be slow).
bool runEventsUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    // `done` is tested before each pass, so a condition that already holds returns at once without
    // running the loop.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more so a condition that came true on the last pass still counts; false means the
    // ten seconds ran out first.
    return done();
}

// The back-to-front place of a control among the screen's own controls.
qsizetype stackPlace(const QWidget *widget) { return widget->parentWidget()->children().indexOf(widget); }

// Builds on ScreenSetTest, which provides the `screens` set and the recording `player` that every
// test here uses.
class CaseScreenTest : public ScreenSetTest {
protected:
    // Brings the screen set to case `n`, then returns that case's screen.
    CaseScreen &arrive(int n)
    {
        screens->arrive(ScreenId::caseScreen(n));
        return caseScreen(n);
    }
    // The dynamic_cast to a reference throws std::bad_cast if the screen for that id is not a
    // CaseScreen, so a wrong id fails the test rather than yielding null.
    CaseScreen &caseScreen(int n) { return dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(n))); }
    // Uses existing(), not get(), and counts a screen that has not been made yet as not shown.
    bool shown(ScreenId id) const
    {
        Screen *s = screens->existing(id);
        return s && s->isVisible();
    }
};

// The still picture in view, or 0 when none is.
int stillInView(const CaseScreen &c)
{
    // Slot 1 is never looked at, because stills start at slot 2. The result is 0 when no still is
    // visible, the slot when exactly one is, and -1 once a second one is found: with slots 3 and 5
    // visible, seen goes 3, then -1, and stays -1.
    int seen = 0;
    for (int slot = 2; slot <= c.record().pictures().slotCount; ++slot)
        if (c.still(slot)->isVisible())
            seen = seen ? -1 : slot;
    return seen;
}

TEST_F(CaseScreenTest, EveryControlStandsWhereTheLayoutPutsIt)
{
    // `place` is in twips and goes through toPixels before it is compared; `visible` is the state
    // right after arrival.
    struct Control {
        const char *name;
        TwipRect place;
        const char *caption;
        bool visible;
    } const controls[] = {
        {"Command1", {0, 2400, 1695, 495}, "心电图监测", true},
        {"command11", {1680, 2400, 1575, 495}, "记录纸分析", true},
        {"Command12", {3240, 2400, 1575, 495}, "病因分析", true},
        {"Command13", {4800, 2400, 1575, 495}, "相关治疗", true},
        {"Command14", {6360, 2400, 1575, 495}, "病历10", true},
        {"Command15", {7920, 2400, 1575, 495}, "病历检索", true},
        {"Command2", {360, 3600, 1215, 495}, "P波", true},
        {"Command5", {1800, 3600, 1215, 495}, "PP间距", true},
        {"Command8", {3240, 3600, 1215, 495}, "心房律", true},
        {"Command3", {360, 4440, 1215, 495}, "QRS波", true},
        {"Command6", {1800, 4440, 1215, 495}, "RR间距", true},
        {"Command4", {3240, 4440, 1215, 495}, "心室律", true},
        {"Command7", {360, 5280, 1215, 495}, "PR间期", true},
        {"Command10", {1800, 5280, 1215, 495}, "ECG诊断", true},
        {"Command9", {3240, 5280, 1215, 495}, "ECG特征", true},
        {"frame1", {120, 3000, 4575, 3135}, "图纸分析", true},
        {"frame2", {4800, 3000, 4575, 3135}, "分析结果", true},
        {"Frame3", {120, 3000, 9255, 3255}, "病因分析", false},
        {"Frame4", {120, 3000, 9255, 3255}, "相关治疗", false},
        {"Text1", {5160, 3720, 4095, 2175}, "", true},
    };
    // Every row is checked on case 9 alone; which controls differ from case to case is tested
    // separately, against each case's record.
    CaseScreen &c = arrive(9);
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        auto *widget = c.findChild<QWidget *>(QLatin1String(control.name));
        // ASSERT_NE returns from the whole test on the first control that is missing, so the rows
        // after it go unchecked.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), toPixels(control.place));
        // On arrival frames 1 and 2 are shown and Frame3 and Frame4 are hidden, matching the
        // analysis panel.
        EXPECT_EQ(widget->isVisible(), control.visible);
        // qobject_cast gives null for any other kind of widget, so captions are checked only on
        // buttons and captioned frames; Text1's empty caption is never read.
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(control.caption));
        }
        if (auto *frame = qobject_cast<CaptionedFrame *>(widget)) {
            EXPECT_EQ(frame->caption(), QString::fromUtf8(control.caption));
            EXPECT_EQ(frame->font().pixelSize(), 24); // 宋体 18 pt bold
            EXPECT_TRUE(frame->font().bold());
            // Behind the answer box and the item buttons, which stand within the frames.
            EXPECT_LT(stackPlace(frame), stackPlace(c.answerBox()));
            EXPECT_LT(stackPlace(frame), stackPlace(c.button(CaseItem::P)));
        }
    }
    // Each frame's caption colour, by frame number 1 to 4.
    const std::pair<int, QColor> captionColours[] = {
        {1, QColor(0, 0, 255)}, {2, QColor(255, 0, 0)}, {3, QColor(128, 0, 128)}, {4, QColor(128, 64, 64)}};
    for (const auto &[number, colour] : captionColours)
        EXPECT_EQ(c.frame(number)->captionColour(), colour) << number;

    // The cover and the bar (drawn with the monitor strip) stand in front of the still pictures.
    for (int slot = 2; slot <= 10; ++slot)
        EXPECT_LT(stackPlace(c.still(slot)), stackPlace(c.monitor())) << slot;

    // The title is the label named Label1; its font and its magenta-on-green palette are checked
    // here.
    QLabel *title = c.titleLabel();
    EXPECT_EQ(title->objectName(), "Label1");
    EXPECT_EQ(title->font().pixelSize(), 32); // 宋体 24 pt bold underlined
    EXPECT_TRUE(title->font().bold());
    EXPECT_TRUE(title->font().underline());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(128, 255, 128));

    AnswerBox *box = c.answerBox();
    EXPECT_EQ(box->font().pixelSize(), 14); // 宋体 10.5 pt bold
    EXPECT_TRUE(box->font().bold());
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(128, 255, 128));
    // No item's text is shown until a content button is clicked.
    EXPECT_TRUE(box->toPlainText().isEmpty());
}

TEST_F(CaseScreenTest, WhatDiffersBetweenCasesComesFromTheirRecords)
{
    // Runs through every case in the catalogue, arriving at each one and hiding it again before
    // the next.
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        CaseScreen &c = arrive(record.number);
        QLabel *title = c.titleLabel();
        EXPECT_EQ(title->text(), fromUtf8(record.title)); // blanks kept
        // Left and width come from the record; top (120) and height (615 twips) are the same for
        // every case.
        EXPECT_EQ(title->geometry(), toPixels({record.titleLeft, 120, record.titleWidth, 615}));
        EXPECT_EQ(title->alignment() & Qt::AlignHorizontal_Mask, record.titleCentred ? Qt::AlignHCenter : Qt::AlignLeft);
        // The whole title within its label.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
        EXPECT_EQ(c.nextButton()->text(), fromUtf8(record.nextCaption));
        // The answer box's place on arrival also comes from the record, so cases can place it
        // differently.
        EXPECT_EQ(c.answerBox()->geometry(), toPixels({record.answerLeft, record.answerTop, 4095, 2175}));

        const CasePictures &pictures = record.pictures();
        // There is no still past slotCount, so the stills are exactly slots 2 to slotCount.
        EXPECT_EQ(c.still(pictures.slotCount + 1), nullptr);
        for (int slot = 2; slot <= pictures.slotCount; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            StillPicture *still = c.still(slot);
            ASSERT_NE(still, nullptr);
            EXPECT_EQ(still->objectName(), QStringLiteral("Image%1").arg(slot));
            const PictureSlot &p = pictures.slot(slot);
            // Only the top is stored in twips and divided by 15; width and height are already
            // pixels. A top of 1500 twips gives y = 100.
            EXPECT_EQ(still->geometry(), QRect(0, p.top / 15, p.width, p.height));
            EXPECT_FALSE(still->isVisible());
        }
        // Cases 19 to 26 tick every 200 ms, every other case every 100 ms.
        EXPECT_EQ(c.creditsLine()->timer().interval(), record.number >= 19 && record.number <= 26 ? 200 : 100);
        c.hide();
    }
}

// The screen shows what its rules say after each click, on the real buttons: the still picture,
// the panel, the answer box's place and its text as written, the music loop and the music cue.
TEST_F(CaseScreenTest, EachButtonShowsItsPictureAndTextInOneStep)
{
    // `still` is the picture expected in view after the click, 0 meaning the monitor; `cue` says
    // whether the click should play the case's music cue.
    struct Step {
        const char *button;
        int still; // the picture in view, 0 for the monitor
        PanelView panel;
        TwipRect answer;
        bool cue;
    };
    // `left` is the answer box beside the analysis frames; `wide` spans the screen for the causes
    // and treatment panels.
    const TwipRect left{5160, 3720, 4095, 2175}, wide{360, 3720, 8800, 2175};
    using P = PanelView;
    // Cases 13 and 7 put the box elsewhere, taken from their records. The cue is expected only
    // where the loop was off before the click: on the first click in each case, and on case 2's
    // Command13, which comes right after Command1 has stopped the loop.
    const std::pair<int, std::vector<Step>> walks[] = {
        {2,
         {{"Command2", 5, P::Analysis, left, true},
          {"Command4", 9, P::Analysis, left, false},
          {"command11", 2, P::Analysis, left, false},
          {"Command10", 10, P::Analysis, left, false},
          {"Command12", 2, P::Causes, wide, false},
          {"Command1", 0, P::Causes, wide, false},
          {"Command13", 2, P::Treatment, wide, true},
          {"command11", 2, P::Analysis, left, false},
          {"Command9", 2, P::Analysis, left, false}}},
        {1, {{"Command4", 4, P::Analysis, left, true}, {"Command8", 3, P::Analysis, left, false},
             {"Command10", 2, P::Analysis, left, false}}},
        {22, {{"Command12", 0, P::Causes, wide, true}, {"command11", 2, P::Analysis, left, false},
              {"Command3", 7, P::Analysis, left, false}, {"Command12", 7, P::Causes, wide, false}}},
        {13, {{"Command5", 3, P::Analysis, {5040, 3720, 4095, 2175}, true},
              {"Command9", 2, P::Analysis, left, false}}},
        {7, {{"Command6", 4, P::Analysis, {5040, 3600, 4095, 2175}, true},
             {"Command13", 2, P::Treatment, {360, 3600, 8800, 2175}, false}}},
    };
    for (const auto &[number, steps] : walks) {
        CaseScreen &c = arrive(number);
        const Cue music = c.record().musicCue();
        for (const Step &step : steps) {
            SCOPED_TRACE("case " + std::to_string(number) + ", " + step.button);
            auto *button = c.findChild<QPushButton *>(QLatin1String(step.button));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            // Cleared so that only the plays caused by this one click get compared.
            player.plays.clear();
            button->click();
            EXPECT_EQ(stillInView(c), step.still);
            const MonitorSweep &sweep = c.sweep();
            // The strip and its cover are visible only when the monitor, not a still, is in view.
            EXPECT_EQ(sweep.stripVisible(), step.still == 0);
            EXPECT_EQ(sweep.coverVisible(), step.still == 0);
            if (step.still == 0) {
                EXPECT_EQ(sweep.coverLeft(), 0); // the cover lies over the trace again
            }
            EXPECT_EQ(c.frame(1)->isVisible(), step.panel == P::Analysis);
            EXPECT_EQ(c.frame(2)->isVisible(), step.panel == P::Analysis);
            EXPECT_EQ(c.frame(3)->isVisible(), step.panel == P::Causes);
            EXPECT_EQ(c.frame(4)->isVisible(), step.panel == P::Treatment);
            EXPECT_EQ(c.button(CaseItem::P)->isVisible(), step.panel == P::Analysis);
            EXPECT_EQ(c.button(CaseItem::FEAT)->isVisible(), step.panel == P::Analysis);
            EXPECT_EQ(c.answerBox()->geometry(), toPixels(step.answer));
            // Command1 is the monitor button; it shows no item's text and turns the music loop
            // off, while every other button leaves it on.
            const bool monitorButton = std::string(step.button) == "Command1";
            if (!monitorButton) {
                // Dereferences the optional, which assumes that any button other than the
                // monitor's leaves an item's text in view.
                const CaseItem item = *c.view().text;
                EXPECT_EQ(c.answerBox()->toPlainText().toStdString(), std::string(c.record().text(item)));
                EXPECT_TRUE(c.musicLoop().isOn());
            } else {
                EXPECT_FALSE(c.musicLoop().isOn());
            }
            // An exact list: a single asynchronous play of the case's music cue, or no play at
            // all.
            EXPECT_EQ(player.plays, step.cue ? std::vector{played(music, PlayMode::Async)}
                                             : std::vector<RecordingPlayer::Play>{});
        }
        c.hide();
    }
}

// Counts what reaches the widgets while a click is handled.
class EventCounter : public QObject {
public:
    // Paint and UpdateRequest both count as painting, so a repaint that is only scheduled is
    // caught as well.
    int paints = 0;
    int timers = 0;

protected:
    // Always returns false: events are counted and passed on unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        if (event->type() == QEvent::Timer)
            ++timers;
        return false;
    }
};

TEST_F(CaseScreenTest, NothingIsPaintedAndNoTimerFiresWithinAClick)
{
    CaseScreen &c = arrive(6);
    // Lets the arrival's paints and the monitor's first timers pass before any counting starts.
    runEventsFor(100); // painted, the monitor running
    EventCounter counter;
    // A filter on the application sees the events of every object in the process.
    qApp->installEventFilter(&counter);
    // click() runs each handler directly, with no event loop between the clicks, so anything
    // counted must have been delivered from inside a handler itself.
    for (CaseItem item : {CaseItem::HEAD, CaseItem::P, CaseItem::CAUSE, CaseItem::TREAT, CaseItem::FEAT})
        c.button(item)->click();
    c.monitorButton()->click();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counter.timers, 0);
}

TEST_F(CaseScreenTest, LeavingStopsEverythingThenPlaysTheStopCueThenMoves)
{
    // Case 10's monitor button leaves its music loop on: monitor and music both run.
    CaseScreen &c = arrive(10);
    c.button(CaseItem::P)->click();
    c.monitorButton()->click();
    ASSERT_TRUE(c.musicLoop().isOn());
    ASSERT_EQ(c.sweep().state(), MonitorSweep::State::Uncovering);
    // Waits until the cover has moved, so the check after leaving can show it halted at a place
    // other than 0.
    ASSERT_TRUE(runEventsUntil([&] { return c.sweep().coverLeft() > 0; }));
    const int cover = c.sweep().coverLeft();
    const int tickerLeft = c.creditsLine()->ticker().left();

    struct AtCue {
        MonitorSweep::State sweep;
        bool loopOn;
        bool sourceShown;
        bool targetExists;
    };
    std::vector<AtCue> atCue;
    player.plays.clear();
    // Records the state at the moment the stop cue plays. It shows the order of leaving: the sweep
    // idle and the loop off first, then the cue while this screen is still shown and before case
    // 11's screen is made, then the move.
    player.onPlay = [&](const RecordingPlayer::Play &) {
        atCue.push_back({c.sweep().state(), c.musicLoop().isOn(), c.isVisible(),
                         screens->existing(ScreenId::caseScreen(11)) != nullptr});
    };
    // A real mouse click through the event system, not a direct click() call.
    QTest::mouseClick(c.nextButton(), Qt::LeftButton);
    player.onPlay = {};
    EXPECT_EQ(player.plays, std::vector{played(Cue::Stop, PlayMode::NoDefault)});
    ASSERT_EQ(atCue.size(), 1u);
    EXPECT_EQ(atCue[0].sweep, MonitorSweep::State::Idle);
    EXPECT_FALSE(atCue[0].loopOn);
    EXPECT_TRUE(atCue[0].sourceShown);
    EXPECT_FALSE(atCue[0].targetExists);
    // The sweep is stopped, not reset: its cover stays where it was.
    EXPECT_EQ(c.sweep().coverLeft(), cover); // halted where it stood
    EXPECT_TRUE(shown(ScreenId::caseScreen(11)));
    EXPECT_FALSE(c.isVisible());
    // The ticker runs on unseen.
    EXPECT_TRUE(c.creditsLine()->timer().isActive());
    EXPECT_TRUE(runEventsUntil([&] { return c.creditsLine()->ticker().left() != tickerLeft; }));

    // Back through the index: the same panel and text, the monitor from the left again.
    QTest::mouseClick(caseScreen(11).indexButton(), Qt::LeftButton);
    EXPECT_TRUE(shown(ScreenId::index()));
    // Read before coming back, to show that arriving again does not restart the ticker.
    const int tickerBeforeReturn = c.creditsLine()->ticker().left();
    dynamic_cast<CaseIndexScreen &>(screens->get(ScreenId::index())).openCase(10);
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.view().text, CaseItem::P);
    EXPECT_EQ(c.answerBox()->toPlainText().toStdString(), std::string(c.record().text(CaseItem::P)));
    // The view kept its panel and text, but the monitor starts covered and uncovering again, and
    // the music loop stays off until a button turns it on.
    EXPECT_EQ(stillInView(c), 0);
    EXPECT_EQ(c.sweep().coverLeft(), 0);
    EXPECT_EQ(c.sweep().state(), MonitorSweep::State::Uncovering);
    EXPECT_FALSE(c.musicLoop().isOn());
    EXPECT_EQ(c.creditsLine()->ticker().left(), tickerBeforeReturn); // not started over
}

TEST_F(CaseScreenTest, TheLastCaseLeadsToTheQuiz)
{
    CaseScreen &c = arrive(27);
    // The last case's next-case button leads to the quiz instead of a case; leaving plays the same
    // stop cue.
    EXPECT_EQ(c.nextButton()->text(), "测验题");
    player.plays.clear();
    QTest::mouseClick(c.nextButton(), Qt::LeftButton);
    EXPECT_TRUE(shown(ScreenId::quiz()));
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(player.plays, std::vector{played(Cue::Stop, PlayMode::NoDefault)});
}

TEST_F(CaseScreenTest, TheCreditLineStartsRightOfTheScreenAndMovesLeftByItself)
{
    CaseScreen &c = arrive(20);
    CreditsLine *line = c.creditsLine();
    EXPECT_EQ(line->objectName(), "Label2");
    EXPECT_EQ(line->timer().name(), "credits");
    EXPECT_EQ(line->text(), "Tolvane 制作");
    EXPECT_EQ(line->font().pixelSize(), 19); // 仿宋 14.25 pt bold italic
    EXPECT_TRUE(line->font().bold());
    EXPECT_TRUE(line->font().italic());
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(192, 0, 192));
    EXPECT_FALSE(line->autoFillBackground());
    EXPECT_EQ(line->size(), line->sizeHint()); // sized to its text
    // The ticker keeps its positions in twips, 15 to a pixel, so the label width is stored fifteen
    // times over.
    EXPECT_EQ(line->ticker().labelWidth(), line->width() * 15);
    EXPECT_EQ(line->pos(), QPoint(640, 424)); // 9600 and 6360 twips
    EXPECT_TRUE(line->timer().isActive());
    EXPECT_EQ(line->timer().interval(), 200);
    line->tick();
    EXPECT_EQ(line->pos(), QPoint(623, 424)); // 255 twips are 17 pixels
    const int before = line->ticker().left();
    // Left to its own timer, the line moves by the same 255 twips each tick.
    ASSERT_TRUE(runEventsUntil([&] { return line->ticker().left() != before; }));
    EXPECT_EQ(line->ticker().left(), before - 255);
}

// True once the focused widget lies in `window`; waits up to ten seconds, because showing a screen
// and focusing it happen through the event loop.
bool waitForFocusIn(QWidget *window)
{
    QDeadlineTimer deadline(10000);
    while (!(QApplication::focusWidget() && QApplication::focusWidget()->window() == window) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
}

TEST_F(CaseScreenTest, TheKeyboardWalksTheScreenInTheOrderOfItsLayout)
{
    // Case 4 is reached by a mouse click on case 3's next button, so its arrival counts as a mouse
    // user's.
    CaseScreen &previous = arrive(3);
    ASSERT_TRUE(waitForFocusIn(&previous));
    QTest::mouseClick(previous.nextButton(), Qt::LeftButton);
    CaseScreen &c = caseScreen(4);
    ASSERT_TRUE(waitForFocusIn(&c));
    EXPECT_EQ(focused(), "Command1");
    // A mouse user's arrival shows no focus frame.
    EXPECT_FALSE(c.testAttribute(Qt::WA_KeyboardFocusChange));

    // The top row from left to right, then the item grid row by row.
    const QStringList order = {"Command1", "command11", "Command12", "Command13", "Command14", "Command15",
                               "Command2", "Command5",  "Command8",  "Command3",  "Command6",  "Command4",
                               "Command7", "Command10", "Command9"};
    QStringList seen{focused()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        seen << focused();
    }
    EXPECT_EQ(seen, order);
    EXPECT_TRUE(c.testAttribute(Qt::WA_KeyboardFocusChange));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Command1"); // round again
    // Shift+Tab steps back from the first button to the last, and Backtab steps back one more.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "Command9");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "Command10");

    // Enter and Space press the focused button.
    press(Qt::Key_Return);
    EXPECT_EQ(c.view().text, CaseItem::DIAG);
    // From Command10 the three Tabs go through Command9, round to Command1, then to command11.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "command11");
    press(Qt::Key_Space);
    EXPECT_EQ(c.view().text, CaseItem::HEAD);
    // Tab moves to Command12, and keypad Enter presses it, opening the causes panel.
    press(Qt::Key_Tab);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(c.view().panel, PanelView::Causes);
    // The hidden item buttons are passed over.
    for (const char *name : {"Command13", "Command14", "Command15", "Command1", "command11"}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), name);
    }

    // A mouse press puts the frame away; the next Tab brings it back.
    QTest::mouseClick(c.button(CaseItem::TREAT), Qt::LeftButton);
    EXPECT_FALSE(c.testAttribute(Qt::WA_KeyboardFocusChange));
    press(Qt::Key_Tab);
    EXPECT_TRUE(c.testAttribute(Qt::WA_KeyboardFocusChange));
}

TEST_F(CaseScreenTest, TheFocusFrameShowsOnlyWhenTheFocusCameByKeyboard)
{
    CaseScreen &previous = arrive(7);
    ASSERT_TRUE(waitForFocusIn(&previous));
    QTest::mouseClick(previous.nextButton(), Qt::LeftButton);
    CaseScreen &c = caseScreen(8);
    ASSERT_TRUE(waitForFocusIn(&c));
    EXPECT_FALSE(c.testAttribute(Qt::WA_KeyboardFocusChange));
    QPushButton *first = c.monitorButton();
    QPushButton *other = c.button(CaseItem::PP);
    // `plain` is an unfocused button; `byMouse` is Command1, which holds the focus since the mouse
    // arrival, so the two grabs differ only if a focus frame is drawn.
    const QImage plain = other->grab().toImage();
    const QImage byMouse = first->grab().toImage();
    // Tab then Shift+Tab brings the focus back to Command1, this time by keyboard.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), "Command1");
    const QImage byKeyboard = first->grab().toImage();
    EXPECT_NE(byKeyboard, byMouse);
    // A button that a click has focused looks as it did before.
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(focused(), "Command5");
    EXPECT_EQ(other->grab().toImage(), plain);

    // Enter on the next-case button: the next screen shows its focus frame at once.
    c.nextButton()->setFocus();
    press(Qt::Key_Return);
    CaseScreen &next = caseScreen(9);
    ASSERT_TRUE(next.isVisible());
    ASSERT_TRUE(waitForFocusIn(&next));
    EXPECT_TRUE(next.testAttribute(Qt::WA_KeyboardFocusChange));
    // A click on the next-case button there: the screen after it shows none.
    QTest::mouseClick(next.nextButton(), Qt::LeftButton);
    CaseScreen &after = caseScreen(10);
    ASSERT_TRUE(waitForFocusIn(&after));
    EXPECT_FALSE(after.testAttribute(Qt::WA_KeyboardFocusChange));
}

TEST_F(CaseScreenTest, TheAnswerBoxCanBeReadSelectedAndCopiedButNotChanged)
{
    CaseScreen &c = arrive(17);
    ASSERT_TRUE(waitForFocusIn(&c));
    c.button(CaseItem::FEAT)->click();
    AnswerBox *box = c.answerBox();
    const QString text = fromUtf8(c.record().text(CaseItem::FEAT));
    ASSERT_EQ(box->toPlainText(), text);
    EXPECT_TRUE(text.startsWith(QLatin1Char(' '))); // its indent kept
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus); // not a Tab stop

    // A click focuses the box even though Tab never stops on it.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box->hasFocus());
    // Typing, Delete and Backspace all leave the text unchanged, because the box is read-only.
    QTest::keyClick(box, Qt::Key_X);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), text);
    // Select all and copy put the whole text, indent included, on the clipboard.
    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keySequence(box, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);

    // Across the wide panels the text wraps at the wider box; the box itself never grows.
    c.button(CaseItem::CAUSE)->click();
    EXPECT_EQ(box->geometry(), toPixels({360, 3720, 8800, 2175}));
    EXPECT_LE(box->document()->size().width(), box->viewport()->width());
}

} // namespace
