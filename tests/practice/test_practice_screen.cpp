// Practice as a student meets it, in the screen set over a history kept in a real SQLite file, on a
// stepped clock, its cues played through the real player on SDL's dummy driver: reached from the
// chart's label with the music stopped; an answer's cue, then its reason, the choice marked and the
// answer kept; the focus on the first option of each strip and on "下一题" after an answer; the
// keyboard's way; the hard mode's 27 buttons in the chart's groups; the case button and "返回";
// the bedside line over every arrest strip; the session's line; texts that fit. CTest runs them at
// display scales 1 and 2.
#include "app/screen_set.h"
#include "base/captioned_frame.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/screen_label.h"
#include "base/text.h"
#include "calipers/caliper_overlay.h"
#include "cases/case_screen.h"
#include "clock/stepped_clock.h"
#include "index/case_index_screen.h"
#include "monitor/monitor_panel.h"
#include "practice/practice_screen.h"
#include "sound/play_cue.h"
#include "sound/sdl_player.h"
#include "store/history_store.h"
#include "support/caliper_mouse.h"
#include "support/wav_fixtures.h"
#include "support/widget_keys.h"
#include "support/widget_mouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <set>

namespace {

// The real player, with every play written down on its way there.
class HeardPlayer final : public CuePlayer {
public:
    struct Play {
        Cue cue;
        PlayMode mode;
    };
    void play(const std::string &path, PlayMode mode) override
    {
        for (Cue cue : kAllCues)
            if (sound::encodedCuePath(cue) == path)
                plays.push_back({cue, mode});
        if (onPlay)
            onPlay();
        real.play(path, mode);
    }
    SdlPlayer real;
    std::vector<Play> plays;
    std::function<void()> onPlay;
};

class PracticeTest : public testing::Test {
protected:
    // The seven cues as short tones in a folder of the tests' own, played by one real player.
    static void SetUpTestSuite()
    {
        s_sounds = new QTemporaryDir;
        const QString folder = s_sounds->filePath(QStringLiteral("QuorvelSetup/Quorvel教学软件"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (Cue cue : kAllCues)
            ASSERT_TRUE(fixtures::writeTone(
                QFile::encodeName(folder + QLatin1Char('/') + fromUtf8(cueFileName(cue))).toStdString(), 0.02));
        sound::setSoundRoot(s_sounds->path());
        s_player = new HeardPlayer;
    }
    static void TearDownTestSuite()
    {
        delete s_player;
        s_player = nullptr;
        sound::setSoundRoot(QStringLiteral("/"));
        delete s_sounds;
        s_sounds = nullptr;
    }

    static inline QTemporaryDir *s_sounds = nullptr;
    static inline HeardPlayer *s_player = nullptr;

    QTemporaryDir dir;
    SteppedClock clock;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ScreenSet> screens;
    HeardPlayer &player = *s_player;

    void SetUp() override
    {
        installFontSubstitutions();
        player.plays.clear();
        player.onPlay = nullptr;
        sound::setPlayer(&player);
        store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("Quorvel/history.sqlite")));
        screens = std::make_unique<ScreenSet>(clock);
        screens->setHistory(store.get());
        screens->setPracticeSeed(20240611);
    }
    void TearDown() override
    {
        screens.reset();
        store.reset();
        sound::setPlayer(nullptr);
    }

    PracticeScreen &practice() { return dynamic_cast<PracticeScreen &>(screens->get(ScreenId::practice())); }
    const PracticeSession &session() { return *practice().session(); }
    bool isShown(ScreenId id) const
    {
        Screen *s = screens->existing(id);
        return s && s->isVisible();
    }
    void arrive()
    {
        screens->arrive(ScreenId::practice());
        QDeadlineTimer deadline(10000);
        while (QApplication::activeWindow() != &practice() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The option button that shows a rhythm, among the four.
    QPushButton *optionOf(ecg::Rhythm rhythm)
    {
        for (int n = 1; n <= 4; ++n)
            if (session().options()[static_cast<std::size_t>(n - 1)] == rhythm)
                return practice().option(n);
        return nullptr;
    }
    QPushButton *wrongOption()
    {
        for (int n = 1; n <= 4; ++n)
            if (session().options()[static_cast<std::size_t>(n - 1)] != session().rhythm())
                return practice().option(n);
        return nullptr;
    }
    QString rhythmText(ecg::Rhythm r) { return fromUtf8(rhythmName(caseOfRhythm(r))); }
};

TEST_F(PracticeTest, TheChartsLabelOpensPracticeWithTheMusicLoopOffAndReturnLeadsBack)
{
    screens->arrive(ScreenId::index());
    auto &index = dynamic_cast<CaseIndexScreen &>(screens->get(ScreenId::index()));
    ASSERT_TRUE(index.musicLoop().isOn());
    ScreenLabel *label = index.label("Label36");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("练习"));
    EXPECT_EQ(label->geometry(), toPixels({4980, 6195, 1185, 495}));
    click(label);
    EXPECT_TRUE(isShown(ScreenId::practice()));
    EXPECT_FALSE(isShown(ScreenId::index()));
    EXPECT_FALSE(index.musicLoop().isOn());
    EXPECT_EQ(practice().objectName(), QStringLiteral("Form33"));
    EXPECT_EQ(practice().size(), clientSize());
    ASSERT_NE(practice().session(), nullptr);
    EXPECT_TRUE(practice().stripBox()->isVisible());
    EXPECT_EQ(practice().stripBox()->size(), QSize(632, 107));
    EXPECT_EQ(practice().stripBox()->strip()->seed(), session().strip().seed());

    click(practice().backButton());
    EXPECT_TRUE(isShown(ScreenId::index()));
    EXPECT_FALSE(isShown(ScreenId::practice()));
    EXPECT_TRUE(index.musicLoop().isOn());
    EXPECT_FALSE(practice().sessionTimer().isActive());
}

// Right and wrong, each through the widgets: the cue while the choice is marked and the reason not
// yet shown, then the reason; the answer kept at once; the focus on "下一题".
TEST_F(PracticeTest, AnAnswerPlaysItsCueThenShowsTheReasonAndIsKept)
{
    arrive();
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        PracticeScreen &p = practice();
        const ecg::Rhythm shown = session().rhythm();
        const std::uint64_t seed = session().strip().seed();
        QPushButton *chosen = right ? optionOf(shown) : wrongOption();
        ASSERT_NE(chosen, nullptr);
        EXPECT_FALSE(p.findingsText()->isVisible());
        EXPECT_FALSE(p.decidingText()->isVisible());
        EXPECT_FALSE(p.nextButton()->isVisible());
        const std::size_t keptBefore = store->practiceAnswers().size();

        bool reasonShownAtCue = true;
        bool keptAtCue = false;
        QString chosenAtCue;
        QString focusAtCue;
        player.plays.clear();
        player.onPlay = [&] {
            reasonShownAtCue = p.findingsText()->isVisible() || p.decidingText()->isVisible();
            keptAtCue = store->practiceAnswers().size() == keptBefore + 1;
            chosenAtCue = chosen->text();
            focusAtCue = focused();
        };
        clock.advance(4200);
        click(chosen);
        player.onPlay = nullptr;

        ASSERT_EQ(player.plays.size(), 1u);
        EXPECT_EQ(player.plays[0].cue, right ? Cue::Right : Cue::Wrong);
        EXPECT_EQ(player.plays[0].mode, PlayMode::Sync);
        EXPECT_FALSE(reasonShownAtCue);
        EXPECT_TRUE(keptAtCue);
        EXPECT_TRUE(chosenAtCue.startsWith(right ? QStringLiteral("√ ") : QStringLiteral("× ")));
        EXPECT_EQ(focusAtCue, QStringLiteral("Command6"));

        EXPECT_TRUE(p.verdictLine()->isVisible());
        EXPECT_TRUE(p.verdictLine()->text().contains(rhythmText(shown)));
        const fresh::Reason reason = fresh::explain(session().strip());
        EXPECT_EQ(p.findingsText()->text(), fromUtf8(findingsText(reason)));
        EXPECT_EQ(p.decidingText()->text(), fromUtf8(reason.deciding));
        EXPECT_TRUE(p.findingsText()->isVisible());
        EXPECT_TRUE(p.decidingText()->isVisible());
        EXPECT_GE(p.decidingText()->y(), p.findingsText()->geometry().bottom()); // under the findings
        EXPECT_EQ(optionOf(shown)->text(), QStringLiteral("√ ") + rhythmText(shown));
        if (!right) {
            EXPECT_TRUE(chosen->text().startsWith(QStringLiteral("× ")));
        }
        EXPECT_EQ(focused(), QStringLiteral("Command6"));
        EXPECT_EQ(p.nextButton()->text(), QStringLiteral("下一题"));
        // A second click on the marked options is no second answer.
        click(chosen);
        EXPECT_EQ(player.plays.size(), 1u);

        const std::vector<PracticeAnswerRecord> kept = store->practiceAnswers();
        ASSERT_EQ(kept.size(), keptBefore + 1);
        const PracticeAnswerRecord &a = kept.back();
        EXPECT_EQ(a.rhythm, shown);
        EXPECT_EQ(a.seed, seed);
        EXPECT_EQ(a.correct, right);
        EXPECT_EQ(a.chosen == shown, right);
        EXPECT_FALSE(a.hard);
        EXPECT_EQ(a.answerMs, 4200);
        EXPECT_EQ(a.sessionId, session().id());

        click(p.nextButton());
        EXPECT_EQ(session().state(), PracticeState::Asking);
        EXPECT_NE(session().strip().seed(), seed);
        EXPECT_EQ(p.stripBox()->strip()->seed(), session().strip().seed());
        EXPECT_EQ(focused(), QStringLiteral("Command1")); // the first option, never a way out
    }
    EXPECT_TRUE(practice().sessionLine()->text().startsWith(QStringLiteral("本次练习：已答 2 条，答对 1 条，用时 ")));
}

TEST_F(PracticeTest, TheSessionsLineCountsTheTimeOnTheClock)
{
    arrive();
    EXPECT_EQ(practice().sessionLine()->text(), QStringLiteral("本次练习：已答 0 条，答对 0 条，用时 0分00秒"));
    EXPECT_TRUE(practice().sessionTimer().isActive());
    EXPECT_EQ(practice().sessionTimer().interval(), 1000);
    clock.advance(65'000);
    EXPECT_EQ(practice().sessionLine()->text(), QStringLiteral("本次练习：已答 0 条，答对 0 条，用时 1分05秒"));
    // A new visit is a new session, over the cards the history now holds.
    optionOf(session().rhythm())->click();
    const ecg::Rhythm answered = session().rhythm();
    practice().returnToIndex();
    screens->arrive(ScreenId::practice());
    EXPECT_EQ(practice().sessionLine()->text(), QStringLiteral("本次练习：已答 0 条，答对 0 条，用时 0分00秒"));
    EXPECT_EQ(session().schedule().card(answered).answered, 1);
    EXPECT_EQ(session().schedule().card(answered).right, 1);
}

TEST_F(PracticeTest, TheKeyboardTabsInLayoutOrderArrowsWalkTheOptionsAndEnterAnswers)
{
    arrive();
    const auto tabRound = [](int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            press(Qt::Key_Tab);
            names << focused();
        }
        return names;
    };
    click(practice().titleLabel()); // as a mouse user, whatever the keyboard did before
    EXPECT_EQ(focused(), QStringLiteral("Command1"));
    EXPECT_FALSE(practice().testAttribute(Qt::WA_KeyboardFocusChange)) << "no frame before a key";
    EXPECT_EQ(tabRound(6), (QStringList{"Command2", "Command3", "Command4", "Command7", "Check1", "Command1"}));
    EXPECT_TRUE(practice().testAttribute(Qt::WA_KeyboardFocusChange));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("Check1"));
    press(Qt::Key_Tab);

    // Up from the first comes round to the last; down walks on; the arrows answer nothing.
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("Command4"));
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("Command2"));
    press(Qt::Key_Left);
    EXPECT_EQ(focused(), QStringLiteral("Command1"));
    EXPECT_EQ(session().state(), PracticeState::Asking);
    EXPECT_TRUE(player.plays.empty());

    // Enter answers with the focused option; the way on is next, then the case and the way out.
    press(Qt::Key_Return);
    EXPECT_EQ(session().state(), PracticeState::Answered);
    EXPECT_EQ(*session().chosen(), session().options()[0]);
    EXPECT_EQ(focused(), QStringLiteral("Command6"));
    EXPECT_EQ(tabRound(4), (QStringList{"Command7", "Check1", "Command5", "Command6"}));
    // Space on "下一题": the next strip, the focus on its first option.
    press(Qt::Key_Space);
    EXPECT_EQ(session().state(), PracticeState::Asking);
    EXPECT_EQ(focused(), QStringLiteral("Command1"));

    // A mouse press puts the frame away; a new strip after a click brings none.
    click(practice().option(2));
    EXPECT_FALSE(practice().testAttribute(Qt::WA_KeyboardFocusChange));
    click(practice().nextButton());
    EXPECT_EQ(focused(), QStringLiteral("Command1"));
    EXPECT_FALSE(practice().testAttribute(Qt::WA_KeyboardFocusChange));
}

TEST_F(PracticeTest, TheHardModeAsksAmongAll27GroupedAsOnTheChart)
{
    arrive();
    PracticeScreen &p = practice();
    p.hardModeBox()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(p.hardModeBox()->isChecked());
    EXPECT_EQ(session().mode(), PracticeMode::AllRhythms);
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(p.option(n)->isVisible());
    EXPECT_FALSE(p.reasonFrame()->isVisible());

    // Each group's heading over its rhythms, in the chart's order, every button whole and inside
    // the frame, none over another.
    ASSERT_EQ(p.gridButtons().size(), ecg::kRhythmCount);
    std::vector<QString> headings;
    for (ScreenLabel *h : p.gridHeadings()) {
        EXPECT_TRUE(h->isVisible());
        headings.push_back(h->text());
    }
    std::vector<QString> groups;
    for (const CaseGroup &g : chartGroups())
        groups.push_back(fromUtf8(g.name));
    EXPECT_EQ(headings, groups);
    std::size_t at = 0;
    for (std::size_t g = 0; g < chartGroups().size(); ++g) {
        const QRect heading = p.gridHeadings()[g]->geometry();
        int top = heading.bottom();
        for (int n : chartGroups()[g].cases) {
            QPushButton *b = p.gridButtons()[at++];
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_EQ(b, p.gridButton(rhythmOfCase(n)));
            EXPECT_EQ(b->text(), fromUtf8(rhythmName(n)));
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->x(), heading.x());
            EXPECT_GT(b->y(), top);
            top = b->geometry().bottom();
            EXPECT_TRUE(p.optionsFrame()->geometry().contains(b->geometry()));
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8, b->width());
        }
    }
    EXPECT_EQ(focused(), QStringLiteral("Check1")); // the switch keeps the focus of the keyboard that used it

    // A new strip in the hard mode: the focus on the first rhythm; right goes to the next column.
    const ecg::Rhythm shown = session().rhythm();
    p.gridButton(shown)->click();
    EXPECT_EQ(store->practiceAnswers().back().hard, true);
    EXPECT_TRUE(store->practiceAnswers().back().correct);
    EXPECT_EQ(player.plays.back().cue, Cue::Right);
    // Answered: the frame shrinks back and shows the choice, marked; the reason beside it.
    EXPECT_FALSE(p.gridButtons()[0]->isVisible());
    EXPECT_TRUE(p.option(1)->isVisible());
    EXPECT_EQ(p.option(1)->text(), QStringLiteral("√ ") + rhythmText(shown));
    EXPECT_FALSE(p.option(2)->isVisible());
    EXPECT_TRUE(p.decidingText()->isVisible());
    p.nextButton()->click();
    EXPECT_EQ(focused(), p.gridButtons()[0]->objectName());
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), p.gridButtons()[5]->objectName()); // 房性's first, beside 正常
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), p.gridButtons()[6]->objectName());

    // Enter on a rhythm's button answers; while its cue sounds the focus is on "下一题" already,
    // never passed on from the button that hides to the way out.
    QString focusAtCue;
    player.onPlay = [&] { focusAtCue = focused(); };
    press(Qt::Key_Return);
    player.onPlay = nullptr;
    EXPECT_EQ(focusAtCue, QStringLiteral("Command6"));
    EXPECT_EQ(session().chosen(), practiceGridRhythms()[6]);
    p.nextButton()->click();

    // A wrong answer among all 27 shows the choice and the right rhythm.
    const ecg::Rhythm right = session().rhythm();
    const ecg::Rhythm wrong = right == practiceGridRhythms()[0] ? practiceGridRhythms()[1] : practiceGridRhythms()[0];
    p.gridButton(wrong)->click();
    EXPECT_EQ(player.plays.back().cue, Cue::Wrong);
    EXPECT_EQ(p.option(1)->text(), QStringLiteral("× ") + rhythmText(wrong));
    EXPECT_EQ(p.option(2)->text(), QStringLiteral("√ ") + rhythmText(right));

    // Back to four options: the next strip asks with four.
    click(p.hardModeBox());
    p.nextButton()->click();
    EXPECT_TRUE(p.option(4)->isVisible());
    EXPECT_FALSE(p.gridButtons()[0]->isVisible());
}

TEST_F(PracticeTest, TheCaseButtonOpensTheRhythmsCaseAndItsIndexButtonLeadsToTheChart)
{
    arrive();
    const ecg::Rhythm shown = session().rhythm();
    wrongOption()->click();
    const int n = caseOfRhythm(shown);
    EXPECT_TRUE(practice().caseButton()->isVisible());
    EXPECT_EQ(practice().caseButton()->text(), QStringLiteral("看病历%1").arg(n));
    click(practice().caseButton());
    ASSERT_TRUE(isShown(ScreenId::caseScreen(n)));
    EXPECT_FALSE(isShown(ScreenId::practice()));
    EXPECT_FALSE(practice().sessionTimer().isActive());
    auto &c = dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(n)));
    EXPECT_FALSE(c.monitorPanel().timersOff()); // it arrives as usual, its monitor restarting
    click(c.indexButton());
    EXPECT_TRUE(isShown(ScreenId::index()));
}

// Strip after strip, as many as the schedule takes to give arrest rhythms and others: the bedside
// line above exactly those of an arrest rhythm.
TEST_F(PracticeTest, TheBedsideLineStandsAboveEveryArrestStripAndNoOther)
{
    arrive();
    PracticeScreen &p = practice();
    EXPECT_EQ(p.bedsideLine()->text(), QStringLiteral("患者意识丧失，无大动脉搏动"));
    EXPECT_LE(p.bedsideLine()->geometry().bottom(), p.stripBox()->geometry().top());
    std::set<ecg::Rhythm> arrests;
    int others = 0;
    for (int i = 0; i < 120 && arrests.size() < 3; ++i) {
        const bool arrest = fresh::isArrest(session().rhythm());
        EXPECT_EQ(p.bedsideLine()->isVisible(), arrest) << i;
        if (arrest)
            arrests.insert(session().rhythm());
        else
            ++others;
        optionOf(session().rhythm())->click();
        p.nextButton()->click();
    }
    EXPECT_EQ(arrests.size(), 3u);
    EXPECT_GT(others, 0);
}

// The calipers on each fresh strip read the engine's intervals between its peaks, as on every still
// strip; the answer leaves them for checking the reason, the next strip clears them.
TEST_F(PracticeTest, CalipersReadEachFreshStripsIntervalsAndANewStripClearsThem)
{
    arrive();
    CaliperOverlay &calipers = *practice().stripBox()->calipers();
    const double tolerance = std::max(0.01, 0.005 + secondsAt(1.0 / practice().devicePixelRatioF()));
    int strips = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        std::vector<double> peaks;
        for (const ecg::BeatInfo &beat : fresh::buildStrip(session().strip()).beats)
            if (beat.hasComplex)
                peaks.push_back(beat.peak);
        std::sort(peaks.begin(), peaks.end());
        int pairs = 0;
        for (const std::string &miss : caliper_mouse::readSuccessivePeaks(calipers, peaks, &pairs, tolerance))
            ADD_FAILURE() << miss;
        strips += pairs > 0 ? 1 : 0;
        caliper_mouse::dragBetween(calipers, 1.0, 2.0, calipers.calipers().paper().height - 4);
        ASSERT_TRUE(calipers.calipers().shown());
        optionOf(session().rhythm())->click();
        EXPECT_TRUE(calipers.calipers().shown());
        practice().nextButton()->click();
        EXPECT_FALSE(calipers.calipers().shown());
    }
    EXPECT_GE(strips, 8);
}

// Every text the screen may show fits its place: the verdict with the longest name, each rhythm's
// reason for a few strips of it, the options with their marks.
TEST_F(PracticeTest, EveryTextFits)
{
    arrive();
    PracticeScreen &p = practice();
    // The findings and the criterion share the reason's place (where the findings' label stands
    // before an answer), between the verdict and the case button.
    const QRect area = p.findingsText()->geometry();
    EXPECT_GT(area.top(), p.verdictLine()->geometry().bottom());
    EXPECT_LT(area.bottom(), p.caseButton()->y());
    for (std::size_t r = 0; r < ecg::kRhythmCount; ++r) {
        const auto rhythm = static_cast<ecg::Rhythm>(r);
        for (std::uint64_t seed : {1u, 2u, 3u, 77u}) {
            const fresh::Reason reason = fresh::explain(fresh::drawStrip(rhythm, seed));
            const auto height = [&](const QFont &font, const std::string &text) {
                return QFontMetrics(font).boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, fromUtf8(text)).height();
            };
            const int needed = height(p.findingsText()->font(), findingsText(reason)) + 6 +
                               height(p.decidingText()->font(), reason.deciding);
            EXPECT_LE(needed, area.height()) << r << " " << seed << ": " << findingsText(reason) << reason.deciding;
        }
        QFont bold = p.verdictLine()->font();
        const QString verdict = QStringLiteral("× 答错了，正确答案：%1").arg(rhythmText(rhythm));
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(verdict), p.verdictLine()->contentsRect().width()) << r;
        QFont option = p.option(1)->font();
        option.setBold(true);
        EXPECT_LE(QFontMetrics(option).horizontalAdvance(QStringLiteral("√ ") + rhythmText(rhythm)) + 8,
                  p.option(1)->width())
            << r;
    }
    const QString line = QStringLiteral("本次练习：已答 999 条，答对 999 条，用时 9小时59分59秒");
    EXPECT_LE(QFontMetrics(p.sessionLine()->font()).horizontalAdvance(line), p.sessionLine()->width());
    EXPECT_LE(QFontMetrics(p.hardModeBox()->font()).horizontalAdvance(p.hardModeBox()->text()) + 24,
              p.hardModeBox()->width());
}

} // namespace
