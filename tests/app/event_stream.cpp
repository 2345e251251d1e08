/*
 * Drives the program's screens with a stream of clicks, keys, drags, minimising and virtual time
 * drawn from one seed, and after each event checks what must hold. The constructor builds a
 * temporary data folder, a history store in it and a screen set on a virtual clock, and installs a
 * recording player and seeded quiz and practice draws. Each step() picks one event, advances the
 * clock through advance(), then runs check(). check() requires exactly one visible screen, checks
 * every existing screen's timers and controls, judges the sounds recorded since the last check,
 * and compares answers given with answers kept. visitEverything() makes a fixed walk through every
 * screen using press().
 */
#include "event_stream.h"

#include "app/backdrop.h"
#include "base/credits_line.h"
#include "base/geometry.h"
#include "base/screen.h"
#include "base/screen_label.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "index/case_index_screen.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"
#include "practice/practice_screen.h"
#include "quizbank/question_bank.h"
#include "record/record_screen.h"
#include "store/history_store.h"
#include "sound/play_cue.h"
#include "title/title_screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// How many event lines note() keeps in m_recent; older lines drop off the front, so recentEvents()
// shows at most the last twelve.
constexpr std::size_t kRecentEvents = 12;
// One tick of virtual time in milliseconds; step() and the modal answers move the clock in whole
// ticks, so 30 ticks is 300 ms.
constexpr int kTickMs = 10;

// Index into m_arrivals: a case takes its own number, index, quiz, record and practice follow the
// last case in that order, and every other kind, the title included, lands in slot 0, the order
// summary() prints.
std::size_t slotOf(ScreenId id)
{
    switch (id.kind) {
    case ScreenKind::Case:
        return static_cast<std::size_t>(id.caseNumber);
    case ScreenKind::Index:
        return kCaseCount + 1;
    case ScreenKind::Quiz:
        return kCaseCount + 2;
    case ScreenKind::Record:
        return kCaseCount + 3;
    case ScreenKind::Practice:
        return kCaseCount + 4;
    default:
        return 0;
    }
}

// Label for event notes: the object name, else the class name, with a button's caption added in
// quotes; null gives "nothing" because focusWidget() may be null.
std::string nameOf(const QWidget *w)
{
    if (!w)
        return "nothing";
    std::string name = w->objectName().toStdString();
    if (name.empty())
        name = w->metaObject()->className();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
        name += " \"" + button->text().toStdString() + "\"";
    return name;
}

std::string screenName(const Screen *s) { return s ? formName(s->id()).toStdString() : "no screen"; }

// Reverse lookup from a recorded path to its cue, encoding each cue of kAllCues and comparing; a
// path matching none gives nullopt, which checkPlays treats as not allowed.
std::optional<Cue> cueOfPath(const std::string &path)
{
    for (Cue cue : kAllCues)
        if (sound::encodedCuePath(cue) == path)
            return cue;
    return std::nullopt;
}

// Every sound a screen may make while it is shown, with the mode it makes it in. Closing is left
// out of the stream, so the stop cue belongs to the case screens alone.
bool playAllowed(const Screen &screen, Cue cue, PlayMode mode)
{
    // A play is judged against one screen's kind; checkPlays accepts it if any screen visible at
    // that moment allows it.
    const ScreenId id = screen.id();
    switch (id.kind) {
    case ScreenKind::Title:
        return cue == Cue::Beat && mode == PlayMode::Sync;
    // A case may play the stop cue, the beat, its own record's music, and the flat line only on
    // case 11.
    case ScreenKind::Case: {
        const CaseRecord &record = caseRecord(id.caseNumber);
        return (cue == Cue::Stop && mode == PlayMode::NoDefault) || (cue == Cue::Beat && mode == PlayMode::Sync) ||
               (cue == Cue::FlatLine && mode == PlayMode::Async && id.caseNumber == 11) ||
               (cue == record.musicCue() && mode == PlayMode::Async);
    }
    case ScreenKind::Index:
        return cue == Cue::MusicA && mode == PlayMode::Async;
    case ScreenKind::Quiz:
    case ScreenKind::Practice:
        return (cue == Cue::Right || cue == Cue::Wrong) && mode == PlayMode::Sync;
    // Record and backdrop allow nothing and fall through to false.
    case ScreenKind::Record: // silent
    case ScreenKind::Backdrop:
        break;
    }
    return false;
}

// The quiz's draw from the stream's seed: every arrival, which reseeds it "from the clock", gives
// the next seed of a fixed series.
class SeededSource final : public UniformSource {
public:
    // The seed is kept so that every later reseed depends on it alone.
    explicit SeededSource(std::uint64_t seed) : m_seed(seed) { m_engine.seed(seed); }
    // The nth reseed uses seed * 1000003 + n, so the same seed gives the same series of reseeds on
    // every run.
    void reseedFromClock() override { m_engine.seed(m_seed * 1000003u + ++m_reseeds); }
    // The top 53 bits of the 64-bit draw, scaled by 2^-53, give an evenly spaced double in [0, 1).
    double next() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_seed;
    std::uint64_t m_reseeds = 0;
    std::mt19937_64 m_engine;
};

// The quiz's counts, and its buttons as its state has them.
std::string checkQuiz(QuizScreen &quiz)
{
    // Counts out of range are reported on their own, since button states mean nothing beside them.
    const QuizProgress &p = quiz.progress();
    std::ostringstream out;
    if (p.answered() < 0 || p.answered() > kQuizLength || p.correct() < 0 || p.correct() > p.answered()) {
        out << p.correct() << " right of " << p.answered() << " answered";
        return out.str();
    }
    QPushButton *draw = quiz.drawButton();
    QPushButton *ok = quiz.okButton();
    QPushButton *retake = quiz.retakeButton();
    // isVisibleTo(&quiz) asks whether the button would show relative to the quiz, so the check
    // holds while the quiz itself is hidden or minimised.
    const bool drawShown = draw->isVisibleTo(&quiz);
    const bool okShown = ok->isVisibleTo(&quiz);
    const std::string caption = draw->text().toStdString();
    bool right = false;
    const char *state = "";
    // Each state has one expected arrangement of the draw, OK and retake buttons and the draw
    // button's caption.
    switch (p.state()) {
    case QuizState::Ready:
        state = "ready";
        // The OK button hidden, or under the draw button.
        right = drawShown && draw->isEnabled() && caption == "第一道题" && !retake->isEnabled();
        break;
    case QuizState::Asking:
        state = "asking";
        right = !drawShown && okShown && ok->isEnabled() && !retake->isEnabled();
        break;
    case QuizState::Answered:
        state = "answered";
        right = drawShown && draw->isEnabled() && caption == "下一道题" && !okShown && !retake->isEnabled();
        break;
    // Finished also needs every one of kQuizLength questions answered.
    case QuizState::Finished:
        state = "finished";
        right = drawShown && !draw->isEnabled() && caption == "测验完成" && !okShown && retake->isEnabled() &&
                p.answered() == kQuizLength;
        break;
    }
    // An empty string means consistent; every caller treats a non-empty one as the failure.
    if (!right)
        out << "the quiz is " << state << " with the draw button " << (drawShown ? "shown" : "hidden") << ", "
            << (draw->isEnabled() ? "enabled" : "disabled") << ", \"" << caption << "\", OK "
            << (okShown ? "shown" : "hidden") << ", retake " << (retake->isEnabled() ? "enabled" : "disabled")
            << ", " << p.answered() << " answered";
    return out.str();
}

// Practice's controls as its session stands: asking with the options of its mode and no way on,
// or answered with the reason, the case and the way on; its line counting its answers; its timer
// on only while it is shown.
std::string checkPractice(PracticeScreen &practice, bool isShown)
{
    // Without a session there is nothing to compare.
    const PracticeSession *s = practice.session();
    if (!s)
        return {};
    std::ostringstream out;
    // The timer and the counts are checked first; either failure returns before the control
    // checks.
    if (practice.sessionTimer().isActive() != isShown)
        out << "its session timer is " << (isShown ? "off while it is shown" : "on while it is hidden");
    else if (s->right() < 0 || s->right() > s->answered())
        out << s->right() << " right of " << s->answered() << " answered";
    const bool answered = s->state() == PracticeState::Answered;
    // The grid of rhythm buttons replaces the options only while a question is asked in the
    // all-rhythms mode.
    const bool grid = !answered && s->mode() == PracticeMode::AllRhythms;
    int options = 0;
    // Counts the visible options 1 to 4.
    for (int n = 1; n <= 4; ++n)
        options += practice.option(n)->isVisibleTo(&practice) ? 1 : 0;
    int buttons = 0;
    for (QPushButton *b : practice.gridButtons())
        buttons += b->isVisibleTo(&practice) ? 1 : 0;
    const bool hard = practice.hardModeBox()->isChecked();
    // The widget counts above are gathered even when this returns early.
    if (!out.str().empty())
        return out.str();
    if (hard != (s->mode() == PracticeMode::AllRhythms))
        out << "the hard mode's box reads " << hard << " in the other mode";
    else if (practice.nextButton()->isVisibleTo(&practice) != answered ||
             practice.decidingText()->isVisibleTo(&practice) != answered ||
             practice.caseButton()->isVisibleTo(&practice) != answered)
        out << "the way on, the reason or the case button " << (answered ? "hidden after" : "shown before")
            << " the answer";
    else if (grid ? (buttons != static_cast<int>(ecg::kRhythmCount) || options != 0)
                  : (buttons != 0 || options != (answered && s->answeredMode() == PracticeMode::AllRhythms
                                                     ? (s->answeredRight() ? 1 : 2)
                                                     : 4)))
        out << options << " options and " << buttons << " rhythm buttons shown";
    else if (practice.bedsideLine()->isVisibleTo(&practice) != fresh::isArrest(s->rhythm()))
        out << "the bedside line " << (fresh::isArrest(s->rhythm()) ? "missing over" : "shown over") << " a strip";
    else if (!practice.sessionLine()->text().startsWith(QStringLiteral("本次练习：已答 %1 条，答对 %2 条，")
                                                            .arg(s->answered())
                                                            .arg(s->right())))
        out << "its line reads \"" << practice.sessionLine()->text().toStdString() << "\"";
    return out.str();
}

// Both positions move in steps of 100 twips, so a cover at 250, or beyond coverLimit, is reported.
std::string checkSweep(const MonitorSweep &sweep)
{
    const SweepConfig &c = sweep.config();
    // The bar is accepted up to the larger of its two limits, whichever phase the sweep is in.
    const int barLimit = std::max(c.barLimitUncover, c.barLimitSweep);
    std::ostringstream out;
    if (sweep.coverLeft() % 100 != 0 || sweep.coverLeft() < 0 || sweep.coverLeft() > c.coverLimit)
        out << "the cover stands at " << sweep.coverLeft() << " (limit " << c.coverLimit << ")";
    else if (sweep.barLeft() % 100 != 0 || sweep.barLeft() < 0 || sweep.barLeft() > barLimit)
        out << "the erase bar stands at " << sweep.barLeft() << " (limits " << c.barLimitUncover << " and "
            << c.barLimitSweep << ")";
    return out.str();
}

// The credit line's timer must run at the given interval, and its position must lie on the step
// grid, within its pass and where it is drawn.
std::string checkTicker(const CreditsLine &line, int intervalMs)
{
    const CreditsTicker &t = line.ticker();
    std::ostringstream out;
    if (!line.timer().isActive() || line.timer().interval() != intervalMs)
        out << "the credit line's timer is " << (line.timer().isActive() ? "on" : "off") << " at "
            << line.timer().interval() << " ms, not on at " << intervalMs << " ms";
    else if ((t.settings().startLeft - t.left()) % CreditsTicker::kStep != 0)
        out << "the credit line stands at " << t.left() << ", off its grid of " << CreditsTicker::kStep
            << " twips from " << t.settings().startLeft;
    else if (t.left() > t.settings().startLeft || t.left() < -t.labelWidth() - CreditsTicker::kStep)
        out << "the credit line stands at " << t.left() << ", outside its pass";
    else if (line.x() != twipsToPixels(t.left()) || line.y() != twipsToPixels(t.top()))
        out << "the credit line is drawn at x " << line.x() << " for " << t.left() << " twips";
    return out.str();
}

// The offscreen platform says on every window raised or lowered that it cannot stack windows: a
// hundred thousand events would bury a failure under that.
QtMessageHandler usualHandler = nullptr;

// Only messages beginning with that text are dropped; the rest go to the handler that was
// installed before, or to stderr when there was none.
void dropStackingNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (usualHandler)
        usualHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

// The data folder is made before the history, whose file lies inside it, and the history is handed
// to the screens before start().
EventStream::EventStream(std::uint64_t seed)
    : m_seed(seed), m_random(seed), m_dataFolder(std::make_unique<QTemporaryDir>()),
      m_history(std::make_unique<HistoryStore>(m_dataFolder->filePath(QStringLiteral("Quorvel/history.sqlite")))),
      m_screens(std::make_unique<ScreenSet>(m_clock))
{
    m_screens->setHistory(m_history.get());
    // A static local, so the handler is installed once per process however many streams are made;
    // the previous handler is kept for forwarding.
    static const bool quiet = (usualHandler = qInstallMessageHandler(dropStackingNotes), true);
    (void)quiet;
    sound::setPlayer(&m_player);
    // Each play stores the screens visible at that moment, because checkPlays judges it later,
    // after the screen may have changed.
    m_player.onPlay = [this](const RecordingPlayer::Play &play) {
        std::vector<Screen *> visible;
        for (ScreenId id : allScreens())
            if (Screen *s = m_screens->existing(id); s && s->isVisible())
                visible.push_back(s);
        m_plays.push_back({play, std::move(visible)});
    };
    // The quiz and practice draws come from the stream's own seed, so one seed decides the whole
    // run.
    m_screens->setQuizSource(std::make_unique<SeededSource>(seed));
    m_screens->setPracticeSeed(seed);
    m_screens->start();
    advance(1); // the backdrop's one-shot timer opens the title
}

// The screens go before the history they point to; deferred deletions are flushed while the
// application still runs; the player is unregistered only after the screens are gone.
EventStream::~EventStream()
{
    m_screens.reset();
    m_history.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sound::setPlayer(nullptr);
}

// Both ends are included: uniform(0, 99) has 100 outcomes.
int EventStream::uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

QPoint EventStream::pointIn(QSize size)
{
    // One draw after the other: the order of a call's arguments differs between compilers, and the
    // stream of a seed is to be the same in every build.
    const int x = uniform(0, size.width() - 1);
    const int y = uniform(0, size.height() - 1);
    return {x, y};
}

// The single visible screen, or null when none or more than one is visible; step() then goes
// straight to check(), which reports the count.
Screen *EventStream::shown() const
{
    Screen *found = nullptr;
    for (ScreenId id : allScreens())
        if (Screen *s = m_screens->existing(id); s && s->isVisible()) {
            if (found)
                return nullptr;
            found = s;
        }
    return found;
}

// processEvents() does not deliver deferred deletions, so they are flushed here, and widgets
// deleted later are gone before the next check walks the screens.
void EventStream::advance(std::int64_t ms)
{
    m_clock.advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Numbered with m_events at the time of the note, so the notes of one step share a number.
void EventStream::note(std::string event)
{
    m_recent.push_back("#" + std::to_string(m_events) + " " + std::move(event));
    if (m_recent.size() > kRecentEvents)
        m_recent.pop_front();
}

std::string EventStream::recentEvents() const
{
    std::string out;
    for (const std::string &e : m_recent)
        out += "  " + e + "\n";
    return out;
}

// Candidates for a click: visible, enabled, taking mouse events and of non-empty size.
std::vector<QWidget *> EventStream::controls(Screen &screen) const
{
    std::vector<QWidget *> found;
    for (QWidget *w : screen.findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && !w->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            !w->rect().isEmpty())
            found.push_back(w);
    return found;
}

void EventStream::answerModalLater()
{
    // The one modal message of the program waits inside its handler, with the timers going on;
    // this answers it from inside that wait, once it has been looked at.
    QTimer::singleShot(0, [this] {
        // The record's file dialog for the export: cancelled, as a student may.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            ++m_answered;
            note("the file dialog cancelled");
            // The clock moves without processing events, as time spent looking at the dialog.
            m_clock.advance(kTickMs * uniform(0, 20));
            dialog->reject();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++m_answered;
        const std::string text = box->text().toStdString();
        note("the message \"" + text + "\" answered");
        // The quiz's, any number of times; the history's, each at most once.
        const bool quizMessage = box->text() == QStringLiteral("请选择正确答案后再OK");
        const bool historyMessage = box->text().startsWith(QStringLiteral("学习记录文件")) ||
                                    box->text().startsWith(QStringLiteral("无法写入学习记录文件"));
        // A history message already seen is a failure; like the others, it is kept only when no
        // earlier failure is waiting.
        if (historyMessage && std::find(m_messagesSeen.begin(), m_messagesSeen.end(), text) != m_messagesSeen.end() &&
            m_modalFailure.empty())
            m_modalFailure = "the message \"" + text + "\" shown twice";
        if (historyMessage)
            m_messagesSeen.push_back(text);
        if (!quizMessage && !historyMessage && m_modalFailure.empty())
            m_modalFailure = "a message box reads \"" + text + "\"";
        m_clock.advance(kTickMs * uniform(0, 20));
        // The OK button is clicked as a user would; a box without one is accepted directly.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->accept();
    });
}

// The answering timer is armed before the click, since the click may open a modal that blocks
// until it is answered.
void EventStream::click(QWidget *target, QPoint at)
{
    ++m_clicks;
    answerModalLater();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

void EventStream::key(Screen &screen, int key, bool shift)
{
    ++m_keys;
    // Keys go to the focused widget, else to the screen itself.
    QWidget *target = screen.focusWidget() ? screen.focusWidget() : &screen;
    answerModalLater();
    QTest::keyClick(target, static_cast<Qt::Key>(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
}

std::string EventStream::step()
{
    Screen *screen = shown();
    if (!screen)
        return check();
    const bool minimised = screen->windowState() & Qt::WindowMinimized;
    // Of the 100 rolls, 35 click a control, 15 click a random point, 5 drag, 35 press a key, 2
    // minimise, 2 send a late word and 6 only let time pass.
    const int roll = uniform(0, 99);
    if (minimised) {
        // A minimised window takes no clicks or keys: it is restored, or time goes by.
        if (roll < 50) {
            ++m_restored;
            note(screenName(screen) + " restored");
            screen->showNormal();
        } else {
            note("time only, " + screenName(screen) + " minimised");
        }
    } else if (roll < 35) {
        const std::vector<QWidget *> all = controls(*screen);
        if (all.empty()) {
            note("no control on " + screenName(screen));
        } else {
            // Any control is equally likely.
            QWidget *w = all[static_cast<std::size_t>(uniform(0, static_cast<int>(all.size()) - 1))];
            const QPoint at = pointIn(w->size());
            note("click on " + nameOf(w) + " of " + screenName(screen) + " at " + std::to_string(at.x()) + "," +
                 std::to_string(at.y()));
            click(w, at);
        }
    } else if (roll < 50) {
        const QPoint at = pointIn(screen->size());
        QWidget *w = screen->childAt(at);
        if (!w)
            w = screen;
        note("click at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " of " + screenName(screen) +
             " (" + nameOf(w) + ")");
        // The point was drawn in screen coordinates and is mapped into the child's.
        click(w, w->mapFrom(screen, at));
    } else if (roll < 55) {
        // A drag: calipers on a still strip, or a press that leaves the control it began on.
        ++m_moves;
        const QPoint from = pointIn(screen->size());
        const QPoint to = pointIn(screen->size());
        QWidget *w = screen->childAt(from);
        if (!w)
            w = screen;
        note("drag from " + std::to_string(from.x()) + "," + std::to_string(from.y()) + " to " +
             std::to_string(to.x()) + "," + std::to_string(to.y()) + " on " + screenName(screen));
        answerModalLater();
        // Press, midpoint, end and release all go to the widget the press began on, as a grabbed
        // mouse would.
        QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(screen, from));
        QTest::mouseMove(w, w->mapFrom(screen, (from + to) / 2));
        QTest::mouseMove(w, w->mapFrom(screen, to));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(screen, to));
    } else if (roll < 90) {
        static constexpr std::array<std::pair<int, const char *>, 5> kKeys = {{{Qt::Key_Tab, "Tab"},
                                                                              {Qt::Key_Backtab, "Shift+Tab"},
                                                                              {Qt::Key_Space, "Space"},
                                                                              {Qt::Key_Return, "Enter"},
                                                                              {Qt::Key_Escape, "Escape"}}};
        // One of the five keys, evenly; Backtab is sent with Shift held.
        const auto &[k, name] = kKeys[static_cast<std::size_t>(uniform(0, 4))];
        note(std::string(name) + " on " + nameOf(screen->focusWidget()) + " of " + screenName(screen));
        key(*screen, k, k == Qt::Key_Backtab);
    } else if (roll < 92) {
        ++m_minimised;
        note(screenName(screen) + " minimised");
        screen->showMinimized();
    } else if (roll < 94) {
        lateWordOnALeftScreen(*screen);
    } else {
        note("time only on " + screenName(screen));
    }

    // Time goes by: mostly a few ticks, now and then seconds, sometimes long enough for music.
    const int span = uniform(0, 99);
    // 80 in 100 spans are 0 to 30 ticks (up to 0.3 s), 15 are 30 to 300 ticks (0.3 to 3 s), and 5
    // are 300 to 6000 ticks (3 to 60 s).
    const int ticks = span < 80 ? uniform(0, 30) : span < 95 ? uniform(30, 300) : uniform(300, 6000);
    advance(static_cast<std::int64_t>(ticks) * kTickMs);
    // The event counts only after its time has passed, before check() runs.
    ++m_events;
    return check();
}

// The window manager's word about a screen already left, minimised or restored after the program
// hid it: the user minimised the screen while it was being left, its stop cue still playing.
void EventStream::lateWordOnALeftScreen(Screen &screen)
{
    // Screens that exist, are hidden now and have been shown at least once.
    std::vector<Screen *> left;
    for (ScreenId id : allScreens())
        if (Screen *s = m_screens->existing(id); s && !s->isVisible() && s->hasBeenShown())
            left.push_back(s);
    if (left.empty()) {
        note("time only on " + screenName(&screen));
        return;
    }
    Screen *s = left[static_cast<std::size_t>(uniform(0, static_cast<int>(left.size()) - 1))];
    const Qt::WindowStates state = s->windowState();
    // The flag is toggled: a left screen not minimised is reported minimised, and one minimised is
    // reported restored.
    const bool minimise = !(state & Qt::WindowMinimized);
    ++m_lateWords;
    note("the window manager reports " + screenName(s) + (minimise ? " minimised" : " restored") + ", already left");
    s->setWindowState(minimise ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

// Each play is recorded with the screens visible then; the first one that none of them allows is
// the failure.
std::string EventStream::checkPlays()
{
    std::string failure;
    // The loop stops at the first failure, so plays after it go uncounted in m_cueCounts.
    for (std::size_t i = 0; i < m_plays.size() && failure.empty(); ++i) {
        const PlayAt &p = m_plays[i];
        const std::optional<Cue> cue = cueOfPath(p.play.path);
        const bool allowed = cue && std::any_of(p.visible.begin(), p.visible.end(), [&](Screen *s) {
                                 return playAllowed(*s, *cue, p.play.mode);
                             });
        if (!allowed) {
            failure = "\"" + p.play.path + "\" played in mode " + std::to_string(static_cast<int>(p.play.mode)) +
                      " while";
            for (Screen *s : p.visible)
                failure += " " + screenName(s);
            failure += " showed";
        }
        if (cue)
            ++m_cueCounts[static_cast<std::size_t>(*cue)];
    }
    // Both buffers are emptied, so each play is judged once whether or not it failed.
    m_plays.clear();
    m_player.plays.clear();
    return failure;
}

// Called for every existing screen, shown or hidden; the first finding returns with the screen's
// name before it.
std::string EventStream::checkScreen(Screen &screen, bool isShown)
{
    const std::string where = screenName(&screen) + ": ";
    if (auto *title = qobject_cast<TitleScreen *>(&screen)) {
        if (std::string f = checkSweep(title->sweep()); !f.empty())
            return where + f;
        if (!isShown && !title->monitorPanel().timersOff())
            return where + "hidden with its sweep running";
        // The colours go on changing, seen or not.
        if (!title->colourTimer().isActive())
            return where + "its colour step has stopped";
    } else if (auto *c = qobject_cast<CaseScreen *>(&screen)) {
        if (std::string f = checkSweep(c->sweep()); !f.empty())
            return where + f;
        if (!isShown && !c->monitorPanel().timersOff())
            return where + "hidden with its sweep running";
        if (!isShown && c->musicLoop().isOn())
            return where + "hidden with its music loop on";
        // Tickers run from the screen's load to the end, shown or not.
        if (std::string f = checkTicker(*c->creditsLine(), c->record().creditsIntervalMs()); !f.empty())
            return where + f;
    } else if (auto *quiz = qobject_cast<QuizScreen *>(&screen)) {
        if (std::string f = checkQuiz(*quiz); !f.empty())
            return where + f;
        if (std::string f = checkTicker(*quiz->creditsLine(), 200); !f.empty())
            return where + f;
    } else if (auto *index = qobject_cast<CaseIndexScreen *>(&screen)) {
        if (!isShown && index->musicLoop().isOn())
            return where + "hidden with its music loop on";
    } else if (auto *practice = qobject_cast<PracticeScreen *>(&screen)) {
        if (std::string f = checkPractice(*practice, isShown); !f.empty())
            return where + f;
    }
    return {};
}

// Checks, in order, one screen shown, its arrival state, the backdrop, the title's one showing,
// every screen's state, the sounds, the modal answers and the history; the first failure is
// returned.
std::string EventStream::check()
{
    std::vector<Screen *> visible;
    for (ScreenId id : allScreens())
        if (Screen *s = m_screens->existing(id); s && s->isVisible())
            visible.push_back(s);
    if (visible.size() != 1) {
        std::string f = std::to_string(visible.size()) + " screens shown:";
        for (Screen *s : visible)
            f += " " + screenName(s);
        return f;
    }
    Screen &screen = *visible.front();
    // Counted once for each check, so the counts are events ending on each screen.
    ++m_arrivals[slotOf(screen.id())];
    const bool minimised = screen.windowState() & Qt::WindowMinimized;
    // A screen arrives in the normal state, whatever state it was left in.
    if (&screen != m_lastShown && minimised)
        return screenName(&screen) + " arrived minimised";
    m_lastShown = &screen;
    // The backdrop must be visible exactly when the shown screen is not minimised.
    if (m_screens->backdrop().isVisible() == minimised)
        return std::string("the backdrop is ") + (minimised ? "shown behind a minimised " : "hidden behind ") +
               screenName(&screen);
    // Once any other screen has appeared, the title may not come back.
    if (screen.id().kind != ScreenKind::Title)
        m_titleLeft = true;
    else if (m_titleLeft)
        return "the title is shown again";
    for (ScreenId id : allScreens())
        if (Screen *s = m_screens->existing(id))
            if (std::string f = checkScreen(*s, s == &screen); !f.empty())
                return f;
    if (std::string f = checkPlays(); !f.empty())
        return f;
    if (!m_modalFailure.empty())
        return m_modalFailure;
    return checkHistory();
}

// Every OK given with a choice, and every practice strip answered, is one answer kept, no more and
// no fewer.
std::string EventStream::checkHistory()
{
    // Answers are tallied by differences: the session's count is compared with what was last seen
    // of it, and a new session id restarts that base at zero.
    if (auto *practice = dynamic_cast<PracticeScreen *>(m_screens->existing(ScreenId::practice()));
        practice && practice->session()) {
        const PracticeSession &s = *practice->session();
        if (s.id() != m_practiceSession) {
            m_practiceSession = s.id();
            m_practiceInSession = 0;
        }
        if (s.answered() != m_practiceInSession) {
            m_practiceGiven += s.answered() - m_practiceInSession;
            m_practiceInSession = s.answered();
            // The history's total must equal every practice answer given in all sessions so far.
            const std::size_t kept = m_history->practiceAnswers().size();
            if (kept != static_cast<std::size_t>(m_practiceGiven))
                return std::to_string(kept) + " practice answers kept in the history for " +
                       std::to_string(m_practiceGiven) + " given";
        }
    }
    auto *quiz = dynamic_cast<QuizScreen *>(m_screens->existing(ScreenId::quiz()));
    if (!quiz)
        return {};
    const int answered = quiz->progress().answered();
    // Unchanged quiz count: nothing new to compare.
    if (answered == m_lastAnswered)
        return {};
    // Only rises are added: a retake that drops answered from 10 to 0 resets the base, and the
    // next answer adds 1.
    if (answered > m_lastAnswered)
        m_answersGiven += answered - m_lastAnswered;
    m_lastAnswered = answered;
    const std::size_t kept = m_history->allAnswers().size();
    if (kept != static_cast<std::size_t>(m_answersGiven))
        return std::to_string(kept) + " answers kept in the history for " + std::to_string(m_answersGiven) +
               " given";
    return {};
}

// A scripted click at the control's centre, 50 ms of time, one counted event and a full check.
std::string EventStream::press(QWidget *control)
{
    note("press " + nameOf(control) + " of " + screenName(shown()));
    click(control, control->rect().center());
    advance(kTickMs * 5);
    ++m_events;
    return check();
}

// A fixed walk: title, every case in order with all its items, quizzes until each strip has been
// drawn or 500 draws pass, then practice in both modes and back through a case and the index.
std::string EventStream::visitEverything()
{
    if (auto *title = qobject_cast<TitleScreen *>(shown())) {
        advance(3000); // a pass of the demonstration
        if (std::string f = press(title->editionButton()); !f.empty())
            return f;
    }
    // Each case's next button must lead to the following case, checked by identity with the
    // visible screen.
    for (int n = 1; n <= kCaseCount; ++n) {
        auto *c = dynamic_cast<CaseScreen *>(m_screens->existing(ScreenId::caseScreen(n)));
        if (!c || shown() != c)
            return "case " + std::to_string(n) + " is not shown on the walk through the cases";
        advance(3000); // the monitor uncovers and sweeps its strip
        // A hidden item's button is brought up by pressing HEAD first.
        for (CaseItem item : kAllCaseItems) {
            if (!c->button(item)->isVisible())
                if (std::string f = press(c->button(CaseItem::HEAD)); !f.empty())
                    return f;
            if (std::string f = press(c->button(item)); !f.empty())
                return f;
        }
        if (std::string f = press(c->monitorButton()); !f.empty())
            return f;
        if (std::string f = press(c->nextButton()); !f.empty())
            return f;
    }
    auto *quiz = qobject_cast<QuizScreen *>(shown());
    if (!quiz)
        return "the last case's next button does not lead to the quiz";
    // Quizzes, one after the other, until every question's strip has been drawn.
    std::vector<bool> seen(kQuestionCount + 1, false);
    int unseen = kQuestionCount;
    for (int draws = 0; unseen > 0 && draws < 500; ++draws) {
        // A finished quiz is retaken before the next draw.
        if (quiz->progress().state() == QuizState::Finished)
            if (std::string f = press(quiz->retakeButton()); !f.empty())
                return f;
        if (std::string f = press(quiz->drawButton()); !f.empty())
            return f;
        if (const std::optional<int> q = quiz->progress().shownQuestion(); q && !seen[static_cast<std::size_t>(*q)]) {
            seen[static_cast<std::size_t>(*q)] = true;
            --unseen;
        }
        advance(1000); // the strip is wiped in
        // On the round button itself: the caption's end lies well short of the option's right edge.
        QWidget *option = quiz->option(uniform(1, 4));
        note("choose " + nameOf(option));
        click(option, QPoint(8, option->height() / 2));
        if (std::string f = press(quiz->okButton()); !f.empty())
            return f;
    }
    // Questions still undrawn when the cap was reached, reported by summary().
    m_undrawnStrips = unseen;
    if (std::string f = press(quiz->backButton()); !f.empty())
        return f;

    // Practice: strips answered right and wrong, in both modes, one of them followed to its case.
    auto *index = qobject_cast<CaseIndexScreen *>(shown());
    if (!index)
        return "the quiz's way back does not lead to the chart";
    if (std::string f = press(index->label("Label36")); !f.empty())
        return f;
    auto *practice = qobject_cast<PracticeScreen *>(shown());
    if (!practice)
        return "the chart's 练习 does not lead to practice";
    // Twelve strips: the sixth press of the hard mode's box switches modes, and on every third
    // strip (0, 3, 6, 9) the choice is drawn at random, else the right one is pressed.
    for (int i = 0; i < 12; ++i) {
        if (i == 6)
            if (std::string f = press(practice->hardModeBox()); !f.empty())
                return f;
        const PracticeSession &s = *practice->session();
        const ecg::Rhythm right = s.rhythm();
        QPushButton *choice = nullptr;
        if (s.mode() == PracticeMode::AllRhythms) {
            choice = practice->gridButton(i % 3 == 0 ? practiceGridRhythms()[static_cast<std::size_t>(uniform(0, 26))] : right);
        } else {
            const int n = uniform(1, 4);
            // The right option's button is its position in the session's options plus one.
            choice = practice->option(i % 3 == 0 ? n : static_cast<int>(std::find(s.options().begin(), s.options().end(), right) - s.options().begin()) + 1);
        }
        advance(2000); // a look at the strip
        if (std::string f = press(choice); !f.empty())
            return f;
        if (std::string f = press(practice->nextButton()); !f.empty())
            return f;
    }
    // Back to the other mode, one answer, then its case button to the case.
    if (std::string f = press(practice->hardModeBox()); !f.empty())
        return f;
    if (std::string f = press(practice->option(1)); !f.empty())
        return f;
    if (std::string f = press(practice->caseButton()); !f.empty())
        return f;
    auto *c = qobject_cast<CaseScreen *>(shown());
    if (!c)
        return "practice's case button does not lead to a case";
    advance(3000);
    if (std::string f = press(c->indexButton()); !f.empty())
        return f;
    // From that case's index button back to practice and out through its back button.
    if (std::string f = press(index->label("Label36")); !f.empty())
        return f;
    return press(practice->backButton());
}

// One text with the counters, the arrivals per slot in slotOf's order and the counted cues.
std::string EventStream::summary() const
{
    std::ostringstream out;
    out << m_events << " events over " << m_clock.now() / 1000.0 << " s of virtual time: " << m_clicks
        << " clicks, " << m_keys << " keys, " << m_moves << " drags, " << m_minimised << " minimised, " << m_restored
        << " restored, " << m_lateWords << " late words on left screens, " << m_answered
        << " messages and dialogs answered, " << m_answersGiven << " quiz answers and " << m_practiceGiven
        << " practice answers kept\nevents ending on each screen (title, cases 1-27, index, quiz, record, practice):";
    for (long n : m_arrivals)
        out << ' ' << n;
    if (m_undrawnStrips > 0)
        out << "\n" << m_undrawnStrips << " question strips not drawn on the walk";
    out << "\nsounds (0, 1, 2, 11, 12, Im, Buzz):";
    for (long n : m_cueCounts)
        out << ' ' << n;
    return out.str();
}

// Reads the resident set size from the Linux process status file; stol skips the spaces after the
// field name and stops at the unit, and -1 means no such line was found.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
