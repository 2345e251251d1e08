/*
 * Tests how the screen set runs the program's windows. It covers the startup order behind the
 * black backdrop, the properties every screen window carries, each move of the navigation map, the
 * cues and music those moves play, and how minimising, maximising and closing act on the backdrop
 * and on the program's end. Most tests use the ScreenSetTest fixture, which supplies `screens` and
 * a recording `player`. The player's `plays` log and `onPlay` hook let a test look at the windows
 * at the instant a sound is asked for. The Program tests start the built binary as a child
 * process, and the last test checks that a synchronous cue first paints what is pending.
 */
#include "app/backdrop.h"
#include "base/geometry.h"
#include "base/icons.h"
#include "app/program.h"
#include "base/screen.h"
#include "app/screen_set.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "index/case_index_screen.h"
#include "practice/practice_screen.h"
#include "quiz/quiz_screen.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/screen_set_fixture.h"
#include "title/title_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <QThread>

#include <csignal>
#include <functional>

namespace {

// The stop cue as the recording player logs it, with PlayMode::NoDefault, so tests can find it
// with == among `player.plays`.
const RecordingPlayer::Play stopCue() { return {sound::encodedCuePath(Cue::Stop), PlayMode::NoDefault}; }

// Adds helpers that look at the screen set without changing it, plus a bounded event pump.
class ScreensTest : public ScreenSetTest {
protected:
    // The screens other than the backdrop that are shown now.
    std::vector<ScreenId> shown() const
    {
        std::vector<ScreenId> ids;
        // Uses existing() rather than get(), so asking never builds a screen; a screen not yet
        // built counts as not shown.
        for (ScreenId id : allScreens())
            if (Screen *s = screens->existing(id); s && s->isVisible())
                ids.push_back(id);
        return ids;
    }

    // The dynamic_cast to a reference throws std::bad_cast if the screen has another type, and
    // gtest then fails the test instead of the test reading a wrong object.
    template <typename T> T &screen(ScreenId id) { return dynamic_cast<T &>(screens->get(id)); }

    // Pumps events in slices of at most 5 ms until done() holds or `ms` milliseconds (default
    // 2000) pass. It returns silently on timeout, so each caller checks the outcome itself.
    static void runEventsUntil(const std::function<bool()> &done, int ms = 2000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// start() shows the backdrop at once but builds the title only from the backdrop's 1 ms
// single-shot timer, so right after start() the title does not exist yet, and no sound is played
// on the way.
TEST_F(ScreensTest, StartShowsTheBackdropThenTheTitleAMillisecondLater)
{
    screens->start();
    Backdrop &backdrop = screens->backdrop();
    EXPECT_TRUE(backdrop.isVisible());
    EXPECT_EQ(screens->existing(ScreenId::title()), nullptr);
    EXPECT_TRUE(backdrop.openTitleTimer().isActive());
    EXPECT_EQ(backdrop.openTitleTimer().interval(), 1);

    // Waits on existing() and not get(), because get() would build the title itself and let the
    // test pass without the timer ever firing.
    runEventsUntil([&] { return screens->existing(ScreenId::title()) != nullptr; });
    EXPECT_FALSE(backdrop.openTitleTimer().isActive());
    EXPECT_TRUE(backdrop.isVisible());
    EXPECT_EQ(shown(), std::vector<ScreenId>{ScreenId::title()});
    EXPECT_TRUE(player.plays.empty());
}

// The backdrop must cover the primary screen through its geometry, not through the full-screen
// state, and must never take focus or input.
TEST_F(ScreensTest, TheBackdropIsBlackBehindEverythingAndTakesNoInput)
{
    Backdrop &b = screens->backdrop();
    EXPECT_EQ(b.windowTitle(), "Form28");
    EXPECT_FALSE(b.isEnabled());
    const Qt::WindowFlags flags = b.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(b.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(b.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(b.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(b.windowState() & Qt::WindowFullScreen);
}

TEST_F(ScreensTest, EveryScreenIsAWindowOfItsOwnWithItsProperties)
{
    // The two icons must differ, otherwise the per-screen icon check below could not tell which
    // one a screen got.
    const QImage plainIcon = computerIconPixmap(IconVariant::Computer).toImage();
    const QImage traceIcon = computerIconPixmap(IconVariant::ComputerWithTrace).toImage();
    EXPECT_NE(plainIcon, traceIcon);
    for (ScreenId id : allScreens()) {
        Screen &s = screens->get(id);
        SCOPED_TRACE(s.objectName().toStdString());
        EXPECT_EQ(s.objectName(), formName(id));
        EXPECT_EQ(s.windowTitle(), "Quorvel");
        EXPECT_TRUE(s.isWindow());
        EXPECT_EQ(s.size(), QSize(632, 453));
        const Qt::WindowFlags flags = s.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::Tool)); // its own taskbar button
        const QColor background = s.palette().color(QPalette::Window);
        // The background colour depends only on the kind: title, quiz and practice have their own,
        // and every other kind shares the green one.
        switch (id.kind) {
        case ScreenKind::Title:
            EXPECT_EQ(background, QColor(255, 255, 0));
            break;
        case ScreenKind::Quiz:
        case ScreenKind::Practice:
            EXPECT_EQ(background, QColor(192, 192, 255));
            break;
        default:
            EXPECT_EQ(background, QColor(128, 255, 128));
        }
        // Only case screens 13 to 19 inclusive carry the icon with the trace; case 12 and case 20,
        // for example, get the plain one.
        const bool secondIcon = id.kind == ScreenKind::Case && id.caseNumber >= 13 && id.caseNumber <= 19;
        // Converting to the plain icon's format makes the comparison look at pixels only, not at
        // how the image is stored.
        EXPECT_EQ(s.windowIcon().pixmap(32, 32).toImage().convertToFormat(plainIcon.format()),
                  secondIcon ? traceIcon : plainIcon);
    }
}

// For each catalogue record, the case screen's form name and object name equal record.screen, and
// the address check shows the screen refers to that very record.
TEST_F(ScreensTest, EveryCaseScreenIsBuiltFromItsRecordUnderTheNameTheRecordGives)
{
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE(record.number);
        const ScreenId id = ScreenId::caseScreen(record.number);
        EXPECT_EQ(formName(id).toStdString(), record.screen);
        auto &screen = static_cast<CaseScreen &>(screens->get(id));
        EXPECT_EQ(&screen.record(), &record);
        EXPECT_EQ(screen.objectName().toStdString(), record.screen);
    }
}

// get() hands out the same object every time: leaving case 4 only hides it, and the next get()
// returns the same address.
TEST_F(ScreensTest, AScreenIsCreatedOnceAndLivesOn)
{
    Screen &first = screens->get(ScreenId::caseScreen(4));
    screens->arrive(ScreenId::caseScreen(4));
    first.switchTo(ScreenId::index());
    EXPECT_EQ(&screens->get(ScreenId::caseScreen(4)), &first);
    EXPECT_FALSE(first.isVisible());
}

// The index's arrival plays its music, so the onPlay hook samples both windows at that moment.
// Both being visible there shows the target is shown and activated while the source is still up,
// and the source is hidden only afterwards.
TEST_F(ScreensTest, SwitchToShowsAndActivatesTheTargetBeforeHidingTheSource)
{
    screens->arrive(ScreenId::quiz());
    Screen &quiz = screens->get(ScreenId::quiz());
    bool sourceVisibleAtActivation = false;
    bool targetVisibleAtActivation = false;
    // The index's activation step starts its music.
    player.onPlay = [&](const RecordingPlayer::Play &) {
        sourceVisibleAtActivation = quiz.isVisible();
        targetVisibleAtActivation = screens->get(ScreenId::index()).isVisible();
    };
    quiz.switchTo(ScreenId::index());
    EXPECT_TRUE(sourceVisibleAtActivation);
    EXPECT_TRUE(targetVisibleAtActivation);
    EXPECT_EQ(shown(), std::vector<ScreenId>{ScreenId::index()});
}

// What the window system shows of a window: its backing store's pixels, not a fresh rendering.
QImage shownPixels(const QWidget &w)
{
    // Grabbing by window id reads what the window system holds for the window. Converting to RGB32
    // lets two grabs compare regardless of their stored format.
    return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A screen that is left shrinks its backing store to at most one pixel. When it is shown again,
// the store must grow back and be repainted entirely, so the grabbed pixels equal those taken
// before leaving.
TEST_F(ScreensTest, AScreenLeftGivesBackItsPixelsAndIsPaintedWholeWhenShownAgain)
{
    screens->arrive(ScreenId::index());
    Screen &index = screens->get(ScreenId::index());
    // First waits for the backing store to exist at full size, then runs one more round of events
    // so the first paint has reached it before the grab.
    runEventsUntil([&] { return index.backingStore() && index.backingStore()->size() == index.size(); });
    QCoreApplication::processEvents();
    const QImage before = shownPixels(index);
    ASSERT_EQ(before.size(), index.size());

    index.switchTo(ScreenId::quiz());
    // An area of at most 1 allows either a 1×1 or an empty store.
    EXPECT_LE(index.backingStore()->size().width() * index.backingStore()->size().height(), 1);

    screens->get(ScreenId::quiz()).switchTo(ScreenId::index());
    runEventsUntil([&] { return index.backingStore()->size() == index.size(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPixels(index), before);
}

// One row of the navigation map: the screen to arrive at, the action taken on the set, the only
// screen expected to be shown afterwards, and whether exactly one stop cue plays.
struct Move {
    const char *name;
    ScreenId from;
    std::function<void(ScreenSet &)> trigger;
    ScreenId to;
    bool stopCue;
};

TEST_F(ScreensTest, EveryMoveOfTheNavigationMap)
{
    auto caseScreen = [](ScreenSet &s, int n) -> CaseScreen & { return dynamic_cast<CaseScreen &>(s.get(ScreenId::caseScreen(n))); };
    auto index = [](ScreenSet &s) -> CaseIndexScreen & { return dynamic_cast<CaseIndexScreen &>(s.get(ScreenId::index())); };
    // Leaving a case screen by next or by the index plays one stop cue; the title, index, quiz and
    // practice moves play none. Case 27's next leads to the quiz, not to a case 28.
    const Move moves[] = {
        {"title to case 1", ScreenId::title(), [](ScreenSet &s) { dynamic_cast<TitleScreen &>(s.get(ScreenId::title())).leave(); },
         ScreenId::caseScreen(1), false},
        {"case 1 next", ScreenId::caseScreen(1), [&](ScreenSet &s) { caseScreen(s, 1).goNext(); }, ScreenId::caseScreen(2), true},
        {"case 26 next", ScreenId::caseScreen(26), [&](ScreenSet &s) { caseScreen(s, 26).goNext(); }, ScreenId::caseScreen(27), true},
        {"case 27 next is the quiz", ScreenId::caseScreen(27), [&](ScreenSet &s) { caseScreen(s, 27).goNext(); }, ScreenId::quiz(), true},
        {"case 9 to the index", ScreenId::caseScreen(9), [&](ScreenSet &s) { caseScreen(s, 9).goToIndex(); }, ScreenId::index(), true},
        {"index to case 17", ScreenId::index(), [&](ScreenSet &s) { index(s).openCase(17); }, ScreenId::caseScreen(17), false},
        {"index to the quiz", ScreenId::index(), [&](ScreenSet &s) { index(s).openQuiz(); }, ScreenId::quiz(), false},
        {"quiz back to the index", ScreenId::quiz(),
         [](ScreenSet &s) { dynamic_cast<QuizScreen &>(s.get(ScreenId::quiz())).returnToIndex(); }, ScreenId::index(), false},
        {"index to practice", ScreenId::index(), [&](ScreenSet &s) { index(s).openPractice(); }, ScreenId::practice(), false},
        {"practice back to the index", ScreenId::practice(),
         [](ScreenSet &s) { dynamic_cast<PracticeScreen &>(s.get(ScreenId::practice())).returnToIndex(); }, ScreenId::index(),
         false},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.name);
        // Every row starts by arriving at its own source screen. The play log is cleared so only
        // the trigger's sounds are counted.
        screens->arrive(m.from);
        player.plays.clear();
        m.trigger(*screens);
        EXPECT_EQ(shown(), std::vector<ScreenId>{m.to});
        const auto stops = std::count(player.plays.begin(), player.plays.end(), stopCue());
        EXPECT_EQ(stops, m.stopCue ? 1 : 0);
        // Hides the target so the next row begins with no screen shown; otherwise shown() would
        // list two screens and the row would fail.
        screens->get(m.to).hide();
    }
}

// Both flags start true, so a stop cue that never plays fails the test instead of passing it.
TEST_F(ScreensTest, LeavingACaseSilencesItsMusicLoopBeforeTheStopCue)
{
    screens->arrive(ScreenId::caseScreen(3));
    CaseScreen &c = screen<CaseScreen>(ScreenId::caseScreen(3));
    c.musicLoop().switchOn();
    bool loopOnAtStopCue = true;
    bool targetShownAtStopCue = true;
    player.onPlay = [&](const RecordingPlayer::Play &) {
        loopOnAtStopCue = c.musicLoop().isOn();
        // existing() is used so that looking does not itself build case 4; a null here means the
        // next screen is made only after the cue.
        targetShownAtStopCue = screens->existing(ScreenId::caseScreen(4)) != nullptr;
    };
    c.goNext();
    EXPECT_FALSE(loopOnAtStopCue);
    EXPECT_FALSE(targetShownAtStopCue);
    EXPECT_EQ(player.plays, std::vector{stopCue()});
}

// Cases 2 to 8 and 24 to 26 loop MusicB every 47550 ms; every other case loops MusicA every 38250
// ms. For example, case 5 gets MusicB at 47550 and case 9 gets MusicA at 38250. Building a screen
// through get() leaves its loop off.
TEST_F(ScreensTest, EachScreenHasItsMusic)
{
    for (int n = 1; n <= kCaseCount; ++n) {
        const bool musicB = (n >= 2 && n <= 8) || (n >= 24 && n <= 26);
        MusicLoop &loop = screen<CaseScreen>(ScreenId::caseScreen(n)).musicLoop();
        EXPECT_EQ(loop.cue(), musicB ? Cue::MusicB : Cue::MusicA) << n;
        EXPECT_EQ(loop.intervalMs(), musicB ? 47550 : 38250) << n;
        EXPECT_FALSE(loop.isOn());
    }
    EXPECT_EQ(screen<CaseIndexScreen>(ScreenId::index()).musicLoop().cue(), Cue::MusicA);
}

// Minimising the shown screen hides the backdrop and restoring shows it again; a resize while in
// the normal state must not hide it.
TEST_F(ScreensTest, MinimisingHidesTheBackdropAndRestoringBringsItBack)
{
    screens->start();
    screens->arrive(ScreenId::caseScreen(12));
    Screen &s = screens->get(ScreenId::caseScreen(12));
    s.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(screens->backdrop().isVisible());
    s.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(screens->backdrop().isVisible());
    s.resize(700, 500); // a resize in the normal state keeps it shown
    EXPECT_TRUE(screens->backdrop().isVisible());
}

// The user minimises a case screen while it is being left (its stop cue playing): the window
// manager's word comes once the next screen is up, and must not hide that screen's backdrop.
TEST_F(ScreensTest, AScreenMinimisedAsItIsLeftLeavesTheBackdropToTheNextAndComesBackNormal)
{
    screens->start();
    screens->arrive(ScreenId::caseScreen(12));
    auto &left = screen<CaseScreen>(ScreenId::caseScreen(12));
    left.goNext();
    Screen &next = screens->get(ScreenId::caseScreen(13));
    ASSERT_TRUE(next.isVisible());
    // Case 13 is already up when the left screen's minimise arrives, so the backdrop must stay.
    left.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(screens->backdrop().isVisible());

    // Minimising the screen that is actually shown does hide it.
    next.setWindowState(Qt::WindowMinimized);
    ASSERT_FALSE(screens->backdrop().isVisible());
    left.setWindowState(Qt::WindowNoState); // a hidden screen's state does not bring it back
    EXPECT_FALSE(screens->backdrop().isVisible());
    next.setWindowState(Qt::WindowNoState);

    // Returning to a screen that was minimised while hidden shows it in the normal state, with the
    // backdrop back.
    left.setWindowState(Qt::WindowMinimized);
    screen<CaseScreen>(ScreenId::caseScreen(13)).goToIndex();
    screen<CaseIndexScreen>(ScreenId::index()).openCase(12);
    EXPECT_TRUE(left.isVisible());
    EXPECT_FALSE(left.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(screens->backdrop().isVisible());
}

// The screens offer no maximise button, yet a window manager may maximise them anyway. Each must
// then return to its own rectangle and to 632×453. The wait is 10 s because the state change goes
// through the window system.
TEST_F(ScreensTest, AScreenMaximisedAnywayReturnsAtOnceToItsSizeAndPlace)
{
    for (const ScreenId id : {ScreenId::title(), ScreenId::caseScreen(3), ScreenId::quiz()}) {
        SCOPED_TRACE(formName(id).toStdString());
        screens->arrive(id);
        Screen &s = screens->get(id);
        const QRect placed = s.geometry();
        s.setWindowState(Qt::WindowMaximized); // as a window manager that offers it anyway
        QDeadlineTimer deadline(10000);
        while ((s.isMaximized() || s.geometry() != placed) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(s.isMaximized());
        EXPECT_EQ(s.geometry(), placed);
        EXPECT_EQ(s.size(), QSize(632, 453));
        EXPECT_TRUE(screens->backdrop().isVisible());
    }
}

// Only an arrival runs the activation step. The index's arrival plays MusicA asynchronously once
// and switches its loop on. Focus events, minimise and restore, and activateWindow add no play,
// while a second arrival through the quiz plays the music again.
TEST_F(ScreensTest, ArrivalsNotFocusChangesRunTheActivationStep)
{
    screens->arrive(ScreenId::index());
    CaseIndexScreen &index = screen<CaseIndexScreen>(ScreenId::index());
    const RecordingPlayer::Play music{sound::encodedCuePath(Cue::MusicA), PlayMode::Async};
    EXPECT_EQ(player.plays, std::vector{music});
    EXPECT_TRUE(index.musicLoop().isOn());

    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&index, &deactivate);
    QApplication::sendEvent(&index, &activate);
    index.setWindowState(Qt::WindowMinimized);
    index.setWindowState(Qt::WindowNoState);
    index.activateWindow();
    QCoreApplication::processEvents();
    // Still only the play from the first arrival.
    EXPECT_EQ(player.plays.size(), 1u);

    index.openQuiz();
    screen<QuizScreen>(ScreenId::quiz()).returnToIndex();
    EXPECT_EQ(player.plays, (std::vector{music, music}));
}

// Closing any screen marks the set as ending. The stop cue then plays once, except on the title,
// where none plays. A later close of case 1 must add nothing.
TEST_F(ScreensTest, ClosingAScreenEndsTheProgramWithTheStopCueOnceExceptOnTheTitle)
{
    const std::pair<ScreenId, bool> rows[] = {{ScreenId::title(), false},
                                              {ScreenId::caseScreen(5), true},
                                              {ScreenId::caseScreen(27), true},
                                              {ScreenId::index(), true},
                                              {ScreenId::quiz(), true},
                                              {ScreenId::practice(), true}};
    for (const auto &[id, stopCuePlayed] : rows) {
        SCOPED_TRACE(formName(id).toStdString());
        // A fresh set for each row, so the ending state of the previous row does not carry over.
        screens = std::make_unique<ScreenSet>();
        screens->arrive(ScreenId::caseScreen(1)); // another screen that must not run its close step
        screens->arrive(id);
        player.plays.clear();
        screens->get(id).close();
        EXPECT_TRUE(screens->isEnding());
        screens->get(ScreenId::caseScreen(1)).close();
        EXPECT_EQ(player.plays, stopCuePlayed ? std::vector{stopCue()} : std::vector<RecordingPlayer::Play>{});
    }
}

// Runs the binary offscreen with SDL's dummy audio driver. After 700 ms it must still be running,
// and each signal must end it within 3 s.
TEST(Program, EndsAtOnceOnSigtermAndSigint)
{
    for (const bool interrupt : {false, true}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QUORVEL_BINARY), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        QThread::msleep(700);
        ASSERT_EQ(program.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(program.processId()), interrupt ? SIGINT : SIGTERM);
        EXPECT_TRUE(program.waitForFinished(3000));
    }
}

// With no display variable and no platform chosen, the program must exit normally with status 1
// and name the reason on standard error, waiting at most 10 s.
TEST(Program, WithoutADisplaySaysWhyAndEndsWithStatusOne)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BINARY), {});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no crash, no core dump";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("could not connect to display"));
}

} // namespace

namespace {

// Counts paintEvent calls and draws nothing, so a test can tell whether painting happened.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// With paintPendingChanges as the before-blocking hook, a synchronous cue paints pending updates
// before the player sees it. A zero-time timer queued just before must not fire, so only painting
// runs, not the whole event queue.
TEST(SynchronousCue, ThePictureIsBroughtUpToDateBeforeTheSoundBlocks)
{
    RecordingPlayer player;
    sound::setPlayer(&player);
    sound::setBeforeBlocking(paintPendingChanges);
    PaintCounter widget;
    widget.resize(100, 100);
    widget.show();
    // Waits for the first paint so that later counts start from a widget that is really shown.
    QDeadlineTimer deadline(10000);
    while (widget.paints == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(widget.paints, 0);

    int paintsWhenPlayed = 0;
    player.onPlay = [&](const RecordingPlayer::Play &) { paintsWhenPlayed = widget.paints; };
    bool timerRan = false;
    QTimer::singleShot(0, &widget, [&] { timerRan = true; }); // cancelled with the widget
    const int before = widget.paints;
    widget.update();
    playCue(Cue::Beat, PlayMode::Sync);
    EXPECT_GT(paintsWhenPlayed, before);
    EXPECT_FALSE(timerRan); // only painting ran, no timer

    widget.update();
    const int beforeAsync = widget.paints;
    // An asynchronous cue does not run the hook, so the update queued just before stays unpainted
    // when it plays.
    playCue(Cue::MusicA, PlayMode::Async);
    EXPECT_EQ(paintsWhenPlayed, beforeAsync);
    // Resets both global hooks so later tests in the same process do not inherit them.
    sound::setBeforeBlocking({});
    sound::setPlayer(nullptr);
}

} // namespace
