// The quiz screen as a student meets it: its controls where the layout puts them, the draw, the OK
// check with its message, the counts and marks with their sounds, a whole quiz, the retake, the
// wipe, the keyboard's order, the release over the draw button, arrival, and calipers on the
// strips. The logic's own cases are in test_quiz_progress; these go through the widgets.
// CTest runs them at display scales 1 and 2.

#include "app/screen_set.h"
#include "base/captioned_frame.h"
#include "base/colour_conversion.h"
#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/screen_label.h"
#include "base/text.h"
#include "calipers/caliper_overlay.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"
#include "quizbank/question_bank.h"
#include "rhythm/strip_model.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/caliper_mouse.h"
#include "support/widget_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// A random source that gives the values it is handed, and counts its reseeds.
class PlantedSource final : public UniformSource {
public:
    std::deque<double> values;
    int reseeds = 0;

    void reseedFromClock() override { ++reseeds; }
    double next() override
    {
        if (values.empty())
            return 0.0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    // The next draw gives digits d1 and d2.
    void plantDigits(int d1, int d2)
    {
        values.push_back(d1 / 10.0 + 0.05);
        values.push_back(d2 / 10.0 + 0.05);
    }
    // The next draw gives question q, by its smaller pair.
    void plantQuestion(int q) { q == kQuestionCount ? plantDigits(0, 0) : plantDigits(q / 10, q % 10); }
};

QColor textColour(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

// Presses OK and answers the message box, if one comes, with its button; returns its title and text.
QString pressOk(QuizScreen &screen)
{
    QString message;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = screen.findChild<QMessageBox *>(); box && box->isVisible()) {
            message = box->windowTitle() + QLatin1Char('|') + box->text();
            poll.stop();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    screen.okButton()->click();
    return message;
}

class QuizScreenTest : public testing::Test {
protected:
    RecordingPlayer player;
    StillNavigator navigator;
    PlantedSource *source = nullptr;
    std::unique_ptr<QuizScreen> screen;

    void SetUp() override
    {
        installFontSubstitutions();
        sound::setPlayer(&player);
        auto planted = std::make_unique<PlantedSource>();
        source = planted.get();
        screen = std::make_unique<QuizScreen>(navigator, std::move(planted));
        screen->runLoad();
        screen->show();
        screen->runActivate();
    }
    void TearDown() override
    {
        screen.reset();
        sound::setPlayer(nullptr);
    }

    void draw(int question)
    {
        source->plantQuestion(question);
        screen->drawButton()->click();
    }
    void answer(int option)
    {
        screen->option(option)->click();
        pressOk(*screen);
    }
    int wrongOption(int question) const { return quizQuestion(question).right % 4 + 1; }
    std::vector<int> visibleStrips() const
    {
        std::vector<int> shown;
        for (int q = 1; q <= kQuestionCount; ++q)
            if (screen->strip(q)->isVisible())
                shown.push_back(q);
        return shown;
    }
    std::vector<std::string> cuesPlayed() const
    {
        std::vector<std::string> names;
        for (const RecordingPlayer::Play &p : player.plays)
            names.push_back(p.path.substr(p.path.rfind('/') + 1));
        return names;
    }
    void finishWipe()
    {
        while (screen->wipeTimer().isActive())
            screen->wipeStep();
    }
};

TEST_F(QuizScreenTest, ControlsStandWhereTheLayoutPutsThemWithTheirCaptions)
{
    struct Row {
        const char *name;
        TwipRect place;
        const char *caption; // null: not a text control
        bool shown;
    };
    const Row rows[] = {
        {"Label7", {0, 360, 9495, 1695}, "本套测验题为25个心电图诊断选择题，按〈第一道题〉键开始！", true},
        {"Image1", {0, 360, 9480, 1605}, nullptr, true},
        {"Option1", {600, 2880, 4215, 735}, "", true},
        {"Option4", {600, 5040, 4215, 735}, "", true},
        {"Picture2", {480, 2880, 4335, 2895}, nullptr, true},
        {"Picture1", {480, 2760, 4455, 3015}, nullptr, false},
        {"Command101", {5160, 4920, 1215, 1335}, "第一道题", true},
        {"Command1", {5160, 4920, 1215, 1335}, "确定\"OK\"", false}, // under the draw button
        {"Command2", {6600, 4920, 1215, 1335}, "返回学习", true},
        {"Command3", {8040, 4920, 1215, 1335}, "再次测验", true},
        {"Label4", {5880, 2520, 2895, 615}, "得分率: 0%", true},
        {"Label3", {5880, 3240, 2895, 495}, "答对选题数: 0", true},
        {"Label5", {5880, 3960, 3015, 495}, "已做选题数: 0", true},
        {"Label1", {6840, 1920, 1215, 495}, " ", false},
        {"Label2", {5400, 1920, 1215, 495}, " ", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *w = screen->findChild<QWidget *>(QLatin1String(row.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), toPixels(row.place));
        EXPECT_EQ(w->isVisible(), row.shown);
        if (!row.caption)
            continue;
        const QString caption = QString::fromUtf8(row.caption);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            EXPECT_EQ(button->text(), caption);
        else
            EXPECT_EQ(qobject_cast<QLabel *>(w)->text(), caption);
    }
    EXPECT_EQ(screen->okButton()->text().size(), 6);
    EXPECT_EQ(screen->frame()->geometry(), toPixels({360, 2280, 4695, 3975}));
    EXPECT_EQ(screen->frame()->caption(), QStringLiteral("请为该心电图选择正确的诊断"));
    EXPECT_FALSE(screen->retakeButton()->isEnabled());
    for (int q = 1; q <= kQuestionCount; ++q) {
        EXPECT_EQ(screen->strip(q)->objectName(), QStringLiteral("Image%1").arg(q + 1));
        EXPECT_FALSE(screen->strip(q)->isVisible());
    }
    EXPECT_EQ(screen->wipeTimer().interval(), 10);
    EXPECT_FALSE(screen->wipeTimer().isActive());
    EXPECT_EQ(screen->creditsLine()->objectName(), QStringLiteral("Label6"));
    EXPECT_EQ(screen->creditsLine()->timer().interval(), 200);

    // Looks: the rate line green at first start, the options' blue underlined type.
    EXPECT_EQ(textColour(screen->rateLine()), toQColor(0x0000FF00));
    EXPECT_EQ(textColour(screen->correctLine()), toQColor(0x00FF0000));
    EXPECT_EQ(textColour(screen->answeredLine()), toQColor(0x00FF00FF));
    EXPECT_EQ(screen->palette().color(QPalette::Window), toQColor(0x00FFC0C0));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(screen->option(n)->font().underline());
        EXPECT_EQ(textColour(screen->option(n)), toQColor(0x00FF0000));
        EXPECT_EQ(screen->option(n)->font().pixelSize(), pointsToPixels(n <= 2 ? 12 : 14.25));
    }
    EXPECT_EQ(screen->drawButton()->font().pixelSize(), pointsToPixels(21.75));
    EXPECT_EQ(screen->okButton()->font().pixelSize(), pointsToPixels(18));
}

// Front to back: the tick, retake, back, the cross, draw, the options, the frame, OK; the labels
// and pictures behind every one of them, the introduction over the strips over the grid.
TEST_F(QuizScreenTest, ControlsAreStackedFrontToBackAsDesigned)
{
    const QObjectList &children = screen->children();
    const auto depth = [&](const QWidget *w) { return children.indexOf(w); };
    const std::vector<QWidget *> frontToBack = {
        screen->tick(),      screen->retakeButton(), screen->backButton(), screen->cross(),
        screen->drawButton(), screen->option(4),     screen->option(3),    screen->option(2),
        screen->option(1),   screen->frame(),        screen->okButton(),   screen->introduction(),
        screen->strip(50),   screen->strip(1),       screen->grid()};
    for (std::size_t i = 1; i < frontToBack.size(); ++i)
        EXPECT_GT(depth(frontToBack[i - 1]), depth(frontToBack[i])) << frontToBack[i]->objectName().toStdString();
    for (QWidget *label : std::vector<QWidget *>{screen->rateLine(), screen->correctLine(), screen->answeredLine()})
        EXPECT_LT(depth(label), depth(screen->okButton()));
    // The mouse reaches the draw button over OK, the tick over the options.
    EXPECT_EQ(screen->childAt(screen->drawButton()->geometry().center()), screen->drawButton());
    EXPECT_EQ(screen->childAt(screen->option(2)->geometry().center()), screen->tick());
}

TEST_F(QuizScreenTest, DrawShowsOneStripItsCaptionsAndThePairWithNoChoice)
{
    // Digits to question: 0 0 and 5 0 give 50, 4 9 and 9 9 give 49, 0 1 gives 1.
    const struct {
        int d1, d2, question;
    } pairs[] = {{0, 0, 50}, {5, 0, 50}, {4, 9, 49}, {9, 9, 49}, {0, 1, 1}, {1, 9, 19}};
    for (const auto &p : pairs) {
        SCOPED_TRACE(std::to_string(p.d1) + " " + std::to_string(p.d2));
        screen->option(3)->click(); // whatever was chosen before
        pressOk(*screen);
        source->plantDigits(p.d1, p.d2);
        screen->drawButton()->click();
        EXPECT_EQ(visibleStrips(), std::vector<int>{p.question});
        EXPECT_EQ(screen->firstDigit()->text(), QString::number(p.d1));
        EXPECT_EQ(screen->secondDigit()->text(), QString::number(p.d2));
        const QuizQuestion &q = quizQuestion(p.question);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(screen->option(n)->text(), fromUtf8(q.captions[static_cast<std::size_t>(n - 1)]));
            EXPECT_FALSE(screen->option(n)->isChecked());
        }
        EXPECT_FALSE(screen->drawButton()->isVisible());
        EXPECT_TRUE(screen->okButton()->isVisible());
        EXPECT_FALSE(screen->introduction()->isVisible());
        EXPECT_FALSE(screen->tick()->isVisible());
        EXPECT_FALSE(screen->cross()->isVisible());
        EXPECT_EQ(textColour(screen->rateLine()), toQColor(0x0000FFFF));
        EXPECT_EQ(screen->childAt(screen->option(2)->geometry().center()), screen->option(2));
    }
    // Question 19's caption keeps its leading blank.
    EXPECT_EQ(screen->option(2)->text(), QStringLiteral(" 三度房室传导阻滞"));
}

// One option at most, and choosing one again keeps it: the four stay apart by hand.
TEST_F(QuizScreenTest, OptionsAreExclusiveAndCanAllStandUnchosen)
{
    draw(7);
    screen->option(2)->click();
    screen->option(4)->click();
    screen->option(4)->click();
    EXPECT_FALSE(screen->option(2)->isChecked());
    EXPECT_TRUE(screen->option(4)->isChecked());
    EXPECT_EQ(screen->progress().choice(), 4);
    // Arrow keys walk the options and choose as they go.
    screen->option(4)->setFocus();
    QTest::keyClick(screen->option(4), Qt::Key_Down);
    EXPECT_TRUE(screen->option(1)->isChecked());
    EXPECT_FALSE(screen->option(4)->isChecked());
    EXPECT_EQ(screen->progress().choice(), 1);
}

TEST_F(QuizScreenTest, OkWithoutAChoiceShowsTheMessageThenCountsOnceWithOne)
{
    draw(2);
    EXPECT_EQ(pressOk(*screen), QStringLiteral("Quorvel|请选择正确答案后再OK"));
    EXPECT_EQ(screen->progress().answered(), 0);
    EXPECT_TRUE(screen->okButton()->isVisible());
    EXPECT_FALSE(screen->drawButton()->isVisible());
    EXPECT_EQ(screen->drawButton()->text(), QStringLiteral("下一道题"));
    EXPECT_TRUE(player.plays.empty());
    EXPECT_EQ(textColour(screen->rateLine()), toQColor(0x0000FFFF));

    screen->option(1)->click();
    EXPECT_EQ(pressOk(*screen), QString());
    pressOk(*screen); // the OK button is gone: nothing more is counted
    EXPECT_EQ(screen->progress().answered(), 1);
    EXPECT_EQ(screen->answeredLine()->text(), QStringLiteral("已做选题数: 1"));
}

// The counts, the rate line and its colour, the tick or the cross and the buttons are all in view
// when the answer's sound starts.
TEST_F(QuizScreenTest, RightAndWrongAnswersAreMarkedBeforeTheirSound)
{
    struct Seen {
        QString rate, correct, answered;
        QColor colour;
        bool tick, cross, draw, ok;
    };
    std::vector<Seen> seen;
    player.onPlay = [&](const RecordingPlayer::Play &) {
        seen.push_back({screen->rateLine()->text(), screen->correctLine()->text(), screen->answeredLine()->text(),
                        textColour(screen->rateLine()), screen->tick()->isVisible(), screen->cross()->isVisible(),
                        screen->drawButton()->isVisible(), screen->okButton()->isVisible()});
    };
    draw(1);
    answer(quizQuestion(1).right);
    draw(2);
    answer(wrongOption(2));
    draw(3);
    answer(quizQuestion(3).right);
    EXPECT_EQ(cuesPlayed(), (std::vector<std::string>{"Im.wav", "Buzz.wav", "Im.wav"}));
    for (const RecordingPlayer::Play &p : player.plays)
        EXPECT_EQ(p.mode, PlayMode::Sync);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].rate, QStringLiteral("得分率: 100.0%"));
    EXPECT_EQ(seen[0].colour, toQColor(0x00FF00FF));
    EXPECT_TRUE(seen[0].tick && !seen[0].cross && seen[0].draw && !seen[0].ok);
    EXPECT_EQ(seen[1].rate, QStringLiteral("得分率: 50.0%"));
    EXPECT_EQ(seen[1].correct, QStringLiteral("答对选题数: 1"));
    EXPECT_EQ(seen[1].answered, QStringLiteral("已做选题数: 2"));
    EXPECT_EQ(seen[1].colour, toQColor(0x0000FFFF));
    EXPECT_TRUE(!seen[1].tick && seen[1].cross && seen[1].draw && !seen[1].ok);
    EXPECT_EQ(seen[2].rate, QStringLiteral("得分率: 66.7%"));
    EXPECT_EQ(screen->drawButton()->text(), QStringLiteral("下一道题"));
    EXPECT_TRUE(screen->drawButton()->isEnabled());
}

// A whole quiz of 25 through the widgets, on either side of the grade boundary; the end's lines
// are written only after the last answer's sound.
TEST_F(QuizScreenTest, AWholeQuizEndsWithTheTotalAndTheGrade)
{
    const struct {
        int right;
        const char *total, *correctLine, *answeredLine;
    } rows[] = {{19, "总得分: 76 分", "BAD!", "仍需努力呀！"}, {20, "总得分: 80 分", "GOOD!", "继续努力！"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.right);
        screen->runActivate();
        QString rateWhenLastSoundPlayed;
        player.onPlay = [&](const RecordingPlayer::Play &) { rateWhenLastSoundPlayed = screen->rateLine()->text(); };
        for (int i = 0; i < kQuizLength; ++i) {
            const int q = i * 2 + 1; // questions more than once, in any order
            draw(q);
            answer(i < row.right ? quizQuestion(q).right : wrongOption(q));
        }
        EXPECT_NE(rateWhenLastSoundPlayed.left(4), QStringLiteral("总得分:"));
        EXPECT_EQ(screen->rateLine()->text(), QString::fromUtf8(row.total));
        EXPECT_EQ(screen->correctLine()->text(), QString::fromUtf8(row.correctLine));
        EXPECT_EQ(screen->answeredLine()->text(), QString::fromUtf8(row.answeredLine));
        EXPECT_EQ(screen->drawButton()->text(), QStringLiteral("测验完成"));
        EXPECT_FALSE(screen->drawButton()->isEnabled());
        EXPECT_TRUE(screen->retakeButton()->isEnabled());
        screen->drawButton()->click(); // disabled: draws nothing
        EXPECT_EQ(screen->progress().state(), QuizState::Finished);
    }
}

TEST_F(QuizScreenTest, RetakeKeepsTheLastColourAndStripUnderTheIntroduction)
{
    for (int i = 0; i < kQuizLength; ++i) {
        draw(i + 10);
        answer(i < 24 ? wrongOption(i + 10) : quizQuestion(i + 10).right);
    }
    const int reseeds = source->reseeds;
    screen->retakeButton()->click();
    EXPECT_EQ(source->reseeds, reseeds); // a retake does not reseed
    EXPECT_EQ(screen->rateLine()->text(), QStringLiteral("得分率: 0%"));
    EXPECT_EQ(textColour(screen->rateLine()), toQColor(0x00FF00FF)); // the last answer was right
    EXPECT_EQ(screen->correctLine()->text(), QStringLiteral("答对选题数: 0"));
    EXPECT_EQ(screen->answeredLine()->text(), QStringLiteral("已做选题数: 0"));
    EXPECT_EQ(visibleStrips(), std::vector<int>{34});
    EXPECT_TRUE(screen->introduction()->isVisible());
    EXPECT_TRUE(screen->tick()->isVisible());
    EXPECT_EQ(screen->option(1)->text(), fromUtf8(quizQuestion(34).captions[0]));
    EXPECT_EQ(screen->drawButton()->text(), QStringLiteral("第一道题"));
    EXPECT_TRUE(screen->drawButton()->isEnabled());
    EXPECT_FALSE(screen->retakeButton()->isEnabled());
    EXPECT_EQ(screen->childAt(QPoint(300, 60)), screen->introduction());
}

// The wipe: 96 ticks each 100 twips wider up to 9600, the timer stopping itself on the next; the
// calipers only then. The same question drawn again starts from 0.
TEST_F(QuizScreenTest, TheWipeGrowsNinetySixTicksThenStopsAndStartsAgainOnTheSameQuestion)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            answer(1);
        draw(12);
        QuizPictureBox *strip = screen->strip(12);
        EXPECT_EQ(strip->widthTwips(), 0);
        EXPECT_TRUE(screen->wipeTimer().isActive());
        for (int tick = 1; tick <= 96; ++tick) {
            screen->wipeStep();
            ASSERT_EQ(strip->widthTwips(), tick * 100);
            ASSERT_TRUE(screen->wipeTimer().isActive());
            ASSERT_FALSE(strip->calipers()->calipersEnabled());
        }
        EXPECT_EQ(strip->width(), twipsToPixels(9600));
        screen->wipeStep();
        EXPECT_FALSE(screen->wipeTimer().isActive());
        EXPECT_EQ(strip->widthTwips(), 9600);
        EXPECT_TRUE(strip->calipers()->calipersEnabled());
    }
}

// The tab order after OK: the draw button directly after the chosen option, first of all with none.
TEST_F(QuizScreenTest, TheDrawButtonFollowsTheChosenOptionInTheTabOrder)
{
    const auto chain = [&] {
        std::vector<QString> names;
        QWidget *w = screen->okButton();
        for (int i = 0; i < kQuizControlCount; ++i, w = w->nextInFocusChain())
            names.push_back(w->objectName());
        return names;
    };
    const std::vector<QString> start = {"Command1", "Command101", "Picture2", "Picture1", "Option4", "Option3",
                                        "Option2",  "Option1",    "Frame1",   "Command2", "Command3"};
    EXPECT_EQ(chain(), start);
    draw(5);
    pressOk(*screen); // no choice: the draw button first of all
    EXPECT_EQ(chain()[0], QStringLiteral("Command1")); // the chain runs on from OK ...
    EXPECT_EQ(screen->drawButton()->nextInFocusChain(), screen->okButton()); // ... with the draw button before it
    for (int choice = 1; choice <= 4; ++choice) {
        SCOPED_TRACE(choice);
        if (choice > 1)
            draw(5);
        answer(choice);
        std::vector<QString> expected = start;
        expected.erase(expected.begin() + 1);
        expected.insert(expected.begin() + (8 - choice), QStringLiteral("Command101"));
        EXPECT_EQ(chain(), expected);
    }
}

// Any mouse button let go over the draw button shows the current pair's question again; before
// the first draw it does nothing. A button other than the left one draws nothing.
TEST_F(QuizScreenTest, AReleaseOverTheDrawButtonShowsThePairAgain)
{
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(screen->drawButton(), b);
        EXPECT_TRUE(visibleStrips().empty());
        EXPECT_EQ(screen->progress().state(), QuizState::Ready);
    }
    // Left: the draw, then the release shows the same.
    draw(23);
    answer(1);
    for (Qt::MouseButton b : buttons) {
        SCOPED_TRACE(int(b));
        screen->option(1)->setText(QString()); // something to be written again
        source->plantQuestion(44); // drawn only by the left button
        QTest::mouseClick(screen->drawButton(), b);
        const int expected = b == Qt::LeftButton ? 44 : 23;
        EXPECT_EQ(visibleStrips(), std::vector<int>{expected});
        EXPECT_EQ(screen->option(1)->text(), fromUtf8(quizQuestion(expected).captions[0]));
        source->values.clear();
        if (b == Qt::LeftButton) {
            answer(1);
            draw(23);
            answer(1);
        }
    }
    // A draw by keyboard shows what a draw by mouse shows.
    screen->drawButton()->setFocus();
    source->plantQuestion(17);
    QTest::keyClick(screen->drawButton(), Qt::Key_Space);
    EXPECT_EQ(visibleStrips(), std::vector<int>{17});
    EXPECT_EQ(screen->option(3)->text(), QStringLiteral("交界性心动过速"));
}

// The calipers on a quiz strip: none while it is written in, nor before the first draw; from two
// successive QRS peaks of every strip the engine's interval; cleared by every button and a new draw.
TEST_F(QuizScreenTest, CalipersMeasureAStripOnceItIsWrittenIn)
{
    CaliperOverlay &calipers = *screen->strip(3)->calipers();
    draw(3);
    for (int i = 0; i < 40; ++i)
        screen->wipeStep();
    caliper_mouse::dragBetween(calipers, 1.0, 1.8, 90);
    EXPECT_FALSE(calipers.calipers().shown());
    finishWipe();
    caliper_mouse::dragBetween(calipers, 1.0, 1.8, 90);
    EXPECT_TRUE(calipers.calipers().shown());
    EXPECT_EQ(calipers.calipers().reading().centiseconds, 80);
    // The options stay free to choose while measuring.
    screen->option(2)->click();
    EXPECT_TRUE(calipers.calipers().shown());
    for (QPushButton *button : {screen->okButton(), screen->drawButton(), screen->backButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        finishWipe();
        caliper_mouse::dragBetween(calipers, 1.0, 1.8, 90);
        ASSERT_TRUE(calipers.calipers().shown() || !screen->strip(3)->isVisible());
        source->plantQuestion(3);
        button->click();
        EXPECT_FALSE(calipers.calipers().shown());
        screen->show();
    }
}

// The teaching check on every quiz strip: the legs set by mouse on two successive QRS peaks, as the
// rhythm engine places them, read the engine's interval. A mouse sets a leg on the middle of a
// device pixel, within half a pixel of the peak, and the reading is rounded to 0.01 s: the quiz's
// peaks fall anywhere between pixels, so a reading may be off by a half hundredth and one device
// pixel (0.0103 s at scale 2), and no more.
TEST_F(QuizScreenTest, EveryStripsSuccessivePeaksReadTheEnginesInterval)
{
    const double tolerance = std::max(0.01, 0.005 + secondsAt(1.0 / screen->devicePixelRatioF()));
    int strips = 0;
    for (int q = 1; q <= kQuestionCount; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        screen->runActivate(); // a fresh quiz for each strip
        draw(q);
        finishWipe();
        std::vector<double> peaks;
        for (const ecg::BeatInfo &beat : buildQuestionStrip(q).beats)
            if (beat.hasComplex)
                peaks.push_back(beat.peak);
        std::sort(peaks.begin(), peaks.end());
        int pairs = 0;
        for (const std::string &miss : caliper_mouse::readSuccessivePeaks(*screen->strip(q)->calipers(), peaks, &pairs,
                                                                                  tolerance))
            ADD_FAILURE() << miss;
        if (peaks.size() >= 2) {
            EXPECT_GE(pairs, 1);
            ++strips;
        }
    }
    EXPECT_GE(strips, 40);
}

// Every arrival starts a fresh quiz, reseeded, with the credit line from the right edge; a focus
// change of the window is no arrival.
TEST(QuizArrival, EveryArrivalStartsAFreshQuizAndAFocusChangeDoesNot)
{
    installFontSubstitutions();
    RecordingPlayer player;
    sound::setPlayer(&player);
    {
        ScreenSet screens;
        screens.arrive(ScreenId::quiz());
        auto &quiz = dynamic_cast<QuizScreen &>(screens.get(ScreenId::quiz()));
        quiz.drawButton()->click();
        quiz.option(quiz.progress().shownQuestion() ? quizQuestion(*quiz.progress().shownQuestion()).right : 1)->click();
        pressOk(quiz);
        ASSERT_EQ(quiz.progress().answered(), 1);
        for (int i = 0; i < 5; ++i)
            quiz.creditsLine()->tick();
        const int movedLeft = quiz.creditsLine()->x();

        // A focus change: another window in front and back again.
        QWidget other;
        other.show();
        other.activateWindow();
        quiz.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(quiz.progress().answered(), 1);
        EXPECT_EQ(quiz.creditsLine()->x(), movedLeft);

        player.plays.clear();
        quiz.backButton()->click();
        EXPECT_FALSE(quiz.isVisible());
        // Leaving plays nothing; the index starts its music.
        ASSERT_EQ(player.plays.size(), 1u);
        EXPECT_EQ(player.plays[0].mode, PlayMode::Async);
        screens.arrive(ScreenId::quiz());
        EXPECT_EQ(quiz.progress().answered(), 0);
        EXPECT_EQ(quiz.drawButton()->text(), QStringLiteral("第一道题"));
        EXPECT_TRUE(quiz.drawButton()->isVisible());
        EXPECT_GT(quiz.creditsLine()->x(), movedLeft);
    }
    sound::setPlayer(nullptr);
}


// A whole quiz by keyboard alone, once for each option: Enter draws, and an Enter too many after
// the draw only chooses the first option; the arrows choose, Tab leads to OK, and after OK the
// focus waits on the button that continues. Enter never reaches "返回学习" by itself.
TEST(QuizKeyboard, AWholeQuizByKeyboardWithAnExtraEnterAfterEveryDrawStaysInTheQuiz)
{
    installFontSubstitutions();
    RecordingPlayer player;
    sound::setPlayer(&player);
    {
        ScreenSet screens;
        auto &quiz = dynamic_cast<QuizScreen &>(screens.get(ScreenId::quiz()));
        for (int choice = 1; choice <= 4; ++choice) {
            SCOPED_TRACE("option " + std::to_string(choice));
            screens.arrive(ScreenId::quiz());
            QDeadlineTimer deadline(10000);
            while (!(QApplication::focusWidget() && QApplication::focusWidget()->window() == &quiz) &&
                   !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_EQ(focused(), QStringLiteral("Command101"));
            int right = 0;
            for (int i = 0; i < kQuizLength; ++i) {
                SCOPED_TRACE("question " + std::to_string(i + 1));
                ASSERT_EQ(focused(), QStringLiteral("Command101"));
                press(Qt::Key_Return);
                ASSERT_EQ(focused(), QStringLiteral("Option1"));
                press(Qt::Key_Return);
                ASSERT_TRUE(quiz.isVisible());
                ASSERT_EQ(quiz.progress().answered(), i);
                if (i == 0) {
                    // Tab still reaches every button that takes the focus, in the order of the layout.
                    QStringList round;
                    for (int tabs = 0; tabs < 6; ++tabs) {
                        press(Qt::Key_Tab);
                        round << focused();
                    }
                    EXPECT_EQ(round, (QStringList{"Command2", "Command1", "Option4", "Option3", "Option2", "Option1"}));
                }
                for (int n = 1; n < choice; ++n)
                    press(Qt::Key_Down);
                ASSERT_EQ(quiz.progress().choice(), choice);
                for (int tabs = 0; focused() != QStringLiteral("Command1"); ++tabs) {
                    ASSERT_LT(tabs, kQuizControlCount);
                    press(Qt::Key_Tab);
                }
                right += quizQuestion(*quiz.progress().shownQuestion()).right == choice ? 1 : 0;
                press(Qt::Key_Return);
                ASSERT_EQ(quiz.progress().answered(), i + 1);
            }
            EXPECT_EQ(quiz.progress().state(), QuizState::Finished);
            EXPECT_EQ(quiz.progress().correct(), right);
            EXPECT_EQ(focused(), QStringLiteral("Command3"));
            press(Qt::Key_Return); // the retake: the focus on the first draw again
            EXPECT_TRUE(quiz.isVisible());
            EXPECT_EQ(quiz.progress().state(), QuizState::Ready);
            EXPECT_EQ(focused(), QStringLiteral("Command101"));
            press(Qt::Key_Tab); // the options lie under the last mark
            EXPECT_EQ(focused(), QStringLiteral("Command2"));
            // Moved there on purpose, Enter leaves.
            press(Qt::Key_Return);
            EXPECT_FALSE(quiz.isVisible());
        }
    }
    sound::setPlayer(nullptr);
}

} // namespace
