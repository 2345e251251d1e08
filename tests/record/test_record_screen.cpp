// The learner's record as a student meets it, in the screen set over a history kept in a real
// SQLite file: reached from the chart's new label, its three views drawn from a made-up history
// with the numbers the history holds, sharp bars, the wrong answers a page at a time leading to
// their case screens, the export through the file dialog; and a quiz taken through the widgets
// leaving exactly its 25 answers and its total. CTest runs them at display scales 1 and 2.
#include "app/screen_set.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/screen_label.h"
#include "cases/case_screen.h"
#include "clock/stepped_clock.h"
#include "history/sample_history.h"
#include "index/case_index_screen.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"
#include "quizbank/question_bank.h"
#include "record/record_charts.h"
#include "record/record_screen.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "store/history_store.h"
#include "support/widget_keys.h"
#include "support/widget_mouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <set>

namespace {

class RecordTest : public testing::Test {
protected:
    QTemporaryDir dir;
    RecordingPlayer player;
    SteppedClock clock;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ScreenSet> screens;
    SampleHistory sample = makeSampleHistory(12, 7);

    void SetUp() override
    {
        installFontSubstitutions();
        sound::setPlayer(&player);
        store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("Quorvel/history.sqlite")));
        screens = std::make_unique<ScreenSet>(clock);
        screens->setHistory(store.get());
    }
    void TearDown() override
    {
        screens.reset();
        store.reset();
        sound::setPlayer(nullptr);
    }
    void fill()
    {
        for (const RunRecord &r : sample.runs)
            ASSERT_TRUE(store->addRun(r));
        ASSERT_TRUE(store->addAnswers(sample.answers));
        ASSERT_TRUE(store->addPractice(sample.practice, sample.cards));
    }
    RecordScreen &record() { return dynamic_cast<RecordScreen &>(screens->get(ScreenId::record())); }
    bool shown(ScreenId id) const
    {
        Screen *s = screens->existing(id);
        return s && s->isVisible();
    }
};

TEST_F(RecordTest, TheChartsLabelOpensTheRecordWithTheMusicLoopOff)
{
    screens->arrive(ScreenId::index());
    auto &index = dynamic_cast<CaseIndexScreen &>(screens->get(ScreenId::index()));
    ASSERT_TRUE(index.musicLoop().isOn());
    ScreenLabel *label = index.label("Label35");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), toPixels({2970, 6195, 1890, 495}));
    click(label);
    EXPECT_TRUE(shown(ScreenId::record()));
    EXPECT_FALSE(shown(ScreenId::index()));
    EXPECT_FALSE(index.musicLoop().isOn());
    EXPECT_EQ(record().size(), clientSize());
    click(record().backButton());
    EXPECT_TRUE(shown(ScreenId::index()));
    EXPECT_FALSE(shown(ScreenId::record()));
}

TEST_F(RecordTest, TheBarsShowEachRhythmsCountsAndShareInItsBand)
{
    fill();
    std::map<int, CaseTally> expected;
    for (const AnswerRecord &a : sample.answers) {
        ++expected[a.caseNumber].answered;
        expected[a.caseNumber].right += a.correct ? 1 : 0;
    }
    screens->arrive(ScreenId::record());
    RhythmBars &bars = *record().rhythmBars();
    ASSERT_TRUE(bars.isVisible());
    std::set<ShareBand> bands;
    for (int n = 1; n <= kCaseCount; ++n) {
        const CaseTally &t = bars.tallies()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(t.answered, expected[n].answered) << n;
        EXPECT_EQ(t.right, expected[n].right) << n;
        bands.insert(shareBand(t));
        // Every row inside the view, none over another.
        EXPECT_TRUE(bars.rect().contains(bars.rowRect(n))) << n;
    }
    EXPECT_GE(bands.size(), 3u) << "the made-up history should show several bands";

    // The bar drawn: in its band's colour for its share of the length, sharp (only the bar's colour,
    // white and the frame along its middle line), at the display's scale.
    const qreal ratio = bars.devicePixelRatioF();
    const QImage picture = bars.grab().toImage();
    for (int n = 1; n <= kCaseCount; ++n) {
        const CaseTally &t = bars.tallies()[static_cast<std::size_t>(n - 1)];
        if (t.answered == 0)
            continue;
        const QRect frame = bars.barFrame(n);
        const int y = static_cast<int>((frame.center().y()) * ratio);
        int filled = 0;
        std::set<QRgb> colours;
        for (int x = static_cast<int>(frame.left() * ratio); x < static_cast<int>((frame.right() + 1) * ratio); ++x) {
            const QRgb c = picture.pixel(x, y);
            colours.insert(c);
            filled += c == bandColour(shareBand(t)).rgb() ? 1 : 0;
        }
        EXPECT_NEAR(filled / ratio, bars.barLength(n), 2.0) << n;
        EXPECT_LE(colours.size(), 3u) << n;
    }
}

// Practice's tallies in the same bars, switched below them; the quiz's come back as they were, and
// an arrival shows the quiz's again. The switch by keyboard as every button.
TEST_F(RecordTest, TheBarsShowPracticesTalliesBesideTheQuizs)
{
    fill();
    std::map<int, CaseTally> practised;
    for (const PracticeAnswerRecord &a : sample.practice) {
        ++practised[rhythmNumber(a.rhythm)].answered;
        practised[rhythmNumber(a.rhythm)].right += a.correct ? 1 : 0;
    }
    screens->arrive(ScreenId::record());
    RecordScreen &r = record();
    RhythmBars &bars = *r.rhythmBars();
    const CaseTallies quiz = bars.tallies();
    ASSERT_TRUE(r.practiceTalliesButton()->isVisible());
    EXPECT_TRUE(r.quizTalliesButton()->font().bold());
    EXPECT_FALSE(r.previousPageButton()->isVisible());
    // Tab from the last view button reaches "测验", then "练习"; Space presses it.
    r.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    r.wrongButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("Command11"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("Command12"));
    press(Qt::Key_Space);
    EXPECT_EQ(r.tallies(), RecordScreen::Tallies::Practice);
    EXPECT_TRUE(r.practiceTalliesButton()->font().bold());
    int answered = 0;
    for (int n = 1; n <= kCaseCount; ++n) {
        const CaseTally &t = bars.tallies()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(t.answered, practised[n].answered) << n;
        EXPECT_EQ(t.right, practised[n].right) << n;
        answered += t.answered;
    }
    EXPECT_EQ(answered, static_cast<int>(sample.practice.size()));
    click(r.quizTalliesButton());
    EXPECT_EQ(bars.tallies(), quiz);
    // Only the rhythms' view has them.
    click(r.totalsButton());
    EXPECT_FALSE(r.practiceTalliesButton()->isVisible());
    click(r.rhythmsButton());
    click(r.practiceTalliesButton());
    screens->arrive(ScreenId::index());
    screens->arrive(ScreenId::record());
    EXPECT_EQ(r.tallies(), RecordScreen::Tallies::Quiz);
    EXPECT_EQ(bars.tallies(), quiz);
}

TEST_F(RecordTest, TheTotalsAreTheFinishedQuizzesInOrder)
{
    fill();
    screens->arrive(ScreenId::record());
    click(record().totalsButton());
    TotalsChart &chart = *record().totalsChart();
    ASSERT_TRUE(chart.isVisible());
    EXPECT_FALSE(record().rhythmBars()->isVisible());
    ASSERT_EQ(chart.runs().size(), sample.runs.size());
    for (std::size_t i = 0; i < chart.runs().size(); ++i) {
        EXPECT_EQ(chart.runs()[i].id, sample.runs[i].id);
        EXPECT_EQ(chart.runs()[i].total, sample.runs[i].total);
        EXPECT_TRUE(chart.rect().contains(chart.pointOf(i).toPoint()));
        if (i > 0) {
            EXPECT_GT(chart.pointOf(i).x(), chart.pointOf(i - 1).x());
            EXPECT_EQ(chart.pointOf(i).y() < chart.pointOf(i - 1).y(), chart.runs()[i].total > chart.runs()[i - 1].total);
        }
    }
}

TEST_F(RecordTest, TheLastQuizsWrongAnswersComeAPageAtATimeAndOpenTheirCase)
{
    sample = makeSampleHistory(3, 11); // the last quiz about three answers in four right
    fill();
    std::vector<const AnswerRecord *> wrong;
    for (const AnswerRecord &a : sample.answers)
        if (a.runId == sample.runs.back().id && !a.correct)
            wrong.push_back(&a);
    ASSERT_GT(wrong.size(), static_cast<std::size_t>(RecordScreen::kWrongPerPage));
    screens->arrive(ScreenId::record());
    RecordScreen &r = record();
    click(r.wrongButton());
    ASSERT_EQ(r.wrongAnswers().size(), wrong.size());
    const int pages = static_cast<int>((wrong.size() + 2) / 3);
    EXPECT_EQ(r.pageCount(), pages);
    EXPECT_FALSE(r.previousPageButton()->isEnabled());
    for (int page = 0; page < pages; ++page) {
        for (int row = 0; row < RecordScreen::kWrongPerPage; ++row) {
            const std::size_t at = static_cast<std::size_t>(page * 3 + row);
            EXPECT_EQ(r.caseButton(row)->isVisible(), at < wrong.size());
            if (at < wrong.size()) {
                EXPECT_EQ(r.caseButton(row)->text(), QStringLiteral("看病历%1").arg(wrong[at]->caseNumber));
            }
        }
        EXPECT_EQ(r.pageLine()->text().left(6), QStringLiteral("第 %1/%2 ").arg(page + 1).arg(pages).left(6));
        if (page + 1 < pages)
            click(r.nextPageButton());
    }
    EXPECT_FALSE(r.nextPageButton()->isEnabled());

    // Its case arrives as usual, the monitor restarting; "病历检索" leads back to the chart.
    const int n = r.wrongAnswers().back().caseNumber;
    click(r.caseButton(static_cast<int>((wrong.size() - 1) % 3)));
    ASSERT_TRUE(shown(ScreenId::caseScreen(n)));
    EXPECT_FALSE(shown(ScreenId::record()));
    auto &c = dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(n)));
    EXPECT_TRUE(c.monitorPanel().timersOff() == false);
    click(c.indexButton());
    EXPECT_TRUE(shown(ScreenId::index()));
    // The visit is kept, with its time on the screen.
    ASSERT_EQ(store->visits().size(), 1u);
    EXPECT_EQ(store->visits()[0].caseNumber, n);
}

TEST_F(RecordTest, ExportWritesEveryAnswerWhereTheFileDialogSays)
{
    fill();
    screens->arrive(ScreenId::record());
    const QString target = dir.filePath(QStringLiteral("导出.csv"));
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        dialog->selectFile(target);
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept, as its button
    });
    click(record().exportButton());
    EXPECT_TRUE(dialogSeen);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF" "id,when,kind,run,"));
    EXPECT_EQ(data.count("\r\n"), static_cast<qsizetype>(sample.answers.size() + sample.practice.size() + 1));
    EXPECT_EQ(data.count(",practice,"), static_cast<qsizetype>(sample.practice.size()));
}

// A quiz of 25 through the widgets, in the screen set as the program runs it: its 25 answers,
// each with the time from its strip's wipe ending to OK, and its total, kept in the file.
TEST_F(RecordTest, AQuizThroughTheWidgetsKeepsItsTwentyFiveAnswersAndItsTotal)
{
    screens->arrive(ScreenId::quiz());
    auto &quiz = dynamic_cast<QuizScreen &>(screens->get(ScreenId::quiz()));
    for (int i = 0; i < kQuizLength; ++i) {
        quiz.drawButton()->click();
        clock.advance(1000); // the wipe: 97 ticks of 10 ms
        clock.advance(250 + i);
        const int q = *quiz.progress().shownQuestion();
        const int right = quizQuestion(q).right;
        quiz.option(i % 5 == 0 ? right % 4 + 1 : right)->click();
        quiz.okButton()->click();
    }
    ASSERT_EQ(quiz.progress().state(), QuizState::Finished);
    const std::vector<AnswerRecord> answers = store->allAnswers();
    ASSERT_EQ(answers.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].ordinal, i + 1);
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].correct, i % 5 != 0);
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].answerMs, 1000 - 970 + 250 + i);
    }
    const std::vector<RunRecord> runs = store->finishedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].total, 80);
    EXPECT_EQ(runs[0].grade, "GOOD");
    // A fresh arrival begins a new run.
    screens->arrive(ScreenId::index());
    screens->arrive(ScreenId::quiz());
    quiz.drawButton()->click();
    quiz.option(1)->click();
    quiz.okButton()->click();
    EXPECT_EQ(store->allAnswers().back().ordinal, 1);
    EXPECT_NE(store->allAnswers().back().runId, runs[0].id);
}

} // namespace
