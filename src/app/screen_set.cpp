/*
 * Owns the program's screens, each made on first request in a fixed array of slots and kept until
 * the program ends, and routes navigation between them. Screens are given a relay as their
 * history. It forwards to the log set later by setHistory; until then it does nothing and gives
 * empty answers, so screens can be built before the history opens. arrive() creates a screen when
 * needed, centres it once, restores it from minimised, shows it and activates it. m_ending, set by
 * endProgram or the destructor, turns every navigation call into a no-op.
 */
#include "app/screen_set.h"

#include "app/backdrop.h"
#include "app/case_printing.h"
#include "base/geometry.h"
#include "base/screen.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "common/check.h"
#include "history/history_log.h"
#include "index/case_index_screen.h"
#include "practice/practice_screen.h"
#include "quiz/quiz_screen.h"
#include "record/record_screen.h"
#include "title/title_screen.h"

#include <QCoreApplication>

namespace {

// A frame the window manager has not told us yet: a 4-pixel border and a 23-pixel title bar,
// as the screens were designed (60 and 345 twips).
const QMargins kDesignFrame(4, 23, 4, 4);

// The history the screens are given: the one set, or none yet.
class HistoryRelay final : public HistoryLog {
public:
    HistoryLog *target = nullptr;

    void quizAnswered(const QuizAnswerEvent &answer) override
    {
        if (target)
            target->quizAnswered(answer);
    }
    void quizEnded(int correct, int answered) override
    {
        if (target)
            target->quizEnded(correct, answered);
    }
    void caseVisited(int caseNumber, const std::vector<std::string> &items, std::int64_t msOnScreen) override
    {
        if (target)
            target->caseVisited(caseNumber, items, msOnScreen);
    }
    void practiceAnswered(const PracticeAnswerRecord &answer, const PracticeCard &card) override
    {
        if (target)
            target->practiceAnswered(answer, card);
    }
    std::vector<PracticeCard> practiceCards() override
    {
        return target ? target->practiceCards() : std::vector<PracticeCard>{};
    }
    CaseTallies caseTallies() override { return target ? target->caseTallies() : CaseTallies{}; }
    std::vector<RunRecord> finishedRuns() override { return target ? target->finishedRuns() : std::vector<RunRecord>{}; }
    std::vector<AnswerRecord> lastRunWrongAnswers() override
    {
        return target ? target->lastRunWrongAnswers() : std::vector<AnswerRecord>{};
    }
    bool exportCsv(const std::string &path, std::string &error) override
    {
        if (target)
            return target->exportCsv(path, error);
        // Only exportCsv reports the missing target, through its error string; the other calls
        // stay silent.
        error = "the history is not open";
        return false;
    }
};

} // namespace

ScreenSet::ScreenSet(Clock &clock) : m_clock(clock), m_history(std::make_unique<HistoryRelay>()) {}

// The cast holds because the constructor always makes m_history a HistoryRelay.
void ScreenSet::setHistory(HistoryLog *history) { static_cast<HistoryRelay &>(*m_history).target = history; }

HistoryLog &ScreenSet::history() { return *m_history; }

ScreenSet::~ScreenSet()
{
    // Set first, so screens closing or changing state while they are destroyed neither navigate
    // nor end the program again. The screens go before the backdrop.
    m_ending = true;
    for (auto &screen : m_screens)
        screen.reset();
    m_backdrop.reset();
}

void ScreenSet::setQuizSource(std::unique_ptr<UniformSource> source) { m_quizSource = std::move(source); }

void ScreenSet::start() { backdrop().startUp(); }

Backdrop &ScreenSet::backdrop()
{
    // Made on first use, by start or by any screen's backdrop rule, with this set as its
    // navigator.
    if (!m_backdrop)
        m_backdrop = std::make_unique<Backdrop>(*this);
    return *m_backdrop;
}

std::size_t ScreenSet::slot(ScreenId id)
{
    // Slot 0 is the title and slots 1 to kCaseCount are the cases by number, with the four other
    // screens after them. If kCaseCount is 27, as the array's comment says, the index is slot 28
    // and practice is slot 31, the last of 32.
    switch (id.kind) {
    case ScreenKind::Title:
        return 0;
    case ScreenKind::Case:
        QUORVEL_CHECK(id.caseNumber >= 1 && id.caseNumber <= kCaseCount);
        return static_cast<std::size_t>(id.caseNumber);
    case ScreenKind::Index:
        return kCaseCount + 1;
    case ScreenKind::Quiz:
        return kCaseCount + 2;
    case ScreenKind::Record:
        return kCaseCount + 3;
    case ScreenKind::Practice:
        return kCaseCount + 4;
    case ScreenKind::Backdrop:
        break;
    }
    // The backdrop has no slot, so asking for one fails the check.
    checkFailed("the backdrop is not one of the screens", __FILE__, __LINE__);
}

std::unique_ptr<Screen> ScreenSet::create(ScreenId id)
{
    switch (id.kind) {
    case ScreenKind::Title:
        return std::make_unique<TitleScreen>(*this);
    case ScreenKind::Case: {
        auto screen = std::make_unique<CaseScreen>(*this, caseRecord(id.caseNumber));
        screen->setHistory(m_history.get());
        return screen;
    }
    case ScreenKind::Index:
        return std::make_unique<CaseIndexScreen>(*this);
    case ScreenKind::Quiz: {
        // The source is moved into the quiz, so setQuizSource only counts before the quiz is first
        // made; after that m_quizSource is empty.
        auto screen = std::make_unique<QuizScreen>(*this, std::move(m_quizSource));
        screen->setHistory(m_history.get());
        return screen;
    }
    case ScreenKind::Record: {
        auto screen = std::make_unique<RecordScreen>(*this);
        screen->setHistory(m_history.get());
        return screen;
    }
    case ScreenKind::Practice: {
        auto screen = std::make_unique<PracticeScreen>(*this, m_practiceSeed);
        screen->setHistory(m_history.get());
        return screen;
    }
    case ScreenKind::Backdrop:
        break;
    }
    // Only the backdrop reaches here. get never passes it, because slot fails first.
    return nullptr;
}

Screen &ScreenSet::get(ScreenId id)
{
    // The slot is looked up before anything is made, so a bad id fails its check first. The load
    // step runs once, just after creation.
    std::unique_ptr<Screen> &screen = m_screens[slot(id)];
    if (!screen) {
        screen = create(id);
        screen->runLoad();
    }
    return *screen;
}

Screen *ScreenSet::existing(ScreenId id) const
{
    // Unlike slot, this gives null for the backdrop rather than a failed check.
    if (id.kind == ScreenKind::Backdrop)
        return nullptr;
    return m_screens[slot(id)].get();
}

void ScreenSet::arrive(ScreenId id)
{
    if (m_ending)
        return;
    Screen &screen = get(id);
    if (!screen.hasBeenShown()) {
        // Every screen opens centred; the frame of a screen shown before tells the real border,
        // else the screen centres again once the window manager has drawn its own.
        QMargins frame = kDesignFrame;
        bool frameKnown = false;
        // The first shown, visible other screen in slot order lends its frame, starting with the
        // title.
        for (const auto &other : m_screens)
            if (other && other.get() != &screen && other->hasBeenShown() && other->isVisible()) {
                frame = other->drawnFrame();
                frameKnown = true;
                break;
            }
        screen.centreOnDisplay(frame, frameKnown);
        // Marked only after centring, so a screen is centred on its first arrival and never again
        // here.
        screen.markShown();
    }
    // A screen minimised as it was left comes back in the normal state.
    if (screen.windowState() & Qt::WindowMinimized)
        screen.setWindowState(screen.windowState() & ~Qt::WindowMinimized);
    // Shown, raised and activated before runActivate, so the screen's activate step runs with it
    // on top.
    screen.show();
    screen.raise();
    screen.activateWindow();
    screen.runActivate();
}

void ScreenSet::bringToFront()
{
    if (m_ending)
        return;
    // Every visible screen is raised in slot order, so the last visible one ends on top.
    for (const auto &screen : m_screens)
        if (screen && screen->isVisible()) {
            if (screen->windowState() & Qt::WindowMinimized)
                screen->setWindowState(screen->windowState() & ~Qt::WindowMinimized);
            screen->raise();
            screen->activateWindow();
        }
}

void ScreenSet::showBackdrop() { backdrop().showBehind(); }

void ScreenSet::hideBackdrop() { backdrop().hide(); }

void ScreenSet::endProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    // Only the first call gets here. exit asks the event loop to return 0, and this function still
    // returns normally.
    QCoreApplication::exit(0);
}

void ScreenSet::printCase(int caseNumber)
{
    // Printing is offered only for a case screen that already exists and is visible; existing
    // never creates one.
    Screen *screen = existing(ScreenId::caseScreen(caseNumber));
    if (m_ending || !screen || !screen->isVisible())
        return;
    // The printing helper is made once and reused for every case.
    if (!m_printing)
        m_printing = std::make_unique<CasePrinting>();
    m_printing->open(screen, caseNumber);
}
