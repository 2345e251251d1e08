/*
 * Tests the stepped clock's timers and the event stream's rule checks. Each planted fault is made
 * by hand and must produce one exact failure text. Random streams of events, started from a seed,
 * must keep every rule after every event. Each EventStream starts on the title screen, Form1. Its
 * check() and press() return an empty string while the rules hold, and otherwise a text naming
 * what broke.
 */
#include "event_stream.h"

#include "base/screen.h"
#include "cases/case_screen.h"
#include "title/title_screen.h"
#include "index/case_index_screen.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"
#include "store/history_store.h"
#include "sound/play_cue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace {

// A stream's seed and length come from the environment when a run is to be repeated or made
// longer: QUORVEL_STREAM_SEED=S QUORVEL_STREAM_EVENTS=N.
std::uint64_t envNumber(const char *name, std::uint64_t fallback)
{
    // An unset or empty variable gives the fallback. strtoull reads text that starts with no
    // digits as 0.
    const char *text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Only timers that have been started tick. Each tick lands at a whole multiple of its timer's
// interval, counted from when the timer started.
TEST(SteppedClockTest, TicksComeInTheOrderOfTheirTimesEachOnceAnInterval)
{
    SteppedClock clock;
    std::string ticks;
    auto fast = clock.makeTimer("fast", 10, [&] { ticks += 'f'; });
    auto slow = clock.makeTimer("slow", 25, [&] { ticks += 's'; });
    // Idle is made but never started, so no 'i' may appear.
    auto idle = clock.makeTimer("idle", 5, [&] { ticks += 'i'; });
    slow->start();
    fast->start();
    // advance takes a step from now, not an absolute time: 9 and then 41 reach 50.
    clock.advance(9);
    EXPECT_EQ(ticks, "");
    clock.advance(41);
    // 10 20 25 30 40 50 50: at 50 the one started first ticks first.
    EXPECT_EQ(ticks, "ffsffsf");
    EXPECT_EQ(clock.now(), 50);
}

// Trace: once ticks at 1, stops itself and starts other. Other then ticks at 11 and 21 before 25,
// stored negated to tell the two timers apart.
TEST(SteppedClockTest, ATickMayStopStartOrRetimeTimers)
{
    SteppedClock clock;
    std::vector<std::int64_t> at;
    std::unique_ptr<Timer> once;
    std::unique_ptr<Timer> other = clock.makeTimer("other", 10, [&] { at.push_back(-clock.now()); });
    once = clock.makeTimer("once", 1, [&] {
        at.push_back(clock.now());
        once->stop();
        other->start(); // first tick one interval from now, not from 0
    });
    once->start();
    clock.advance(25);
    EXPECT_EQ(at, (std::vector<std::int64_t>{1, -11, -21}));
    // At 25, an interval of 100 puts the next tick at 125. At 124 nothing has ticked; at 125 the
    // fourth entry is -125.
    other->setInterval(100); // restarts the count from now
    clock.advance(99);
    EXPECT_EQ(at.size(), 3u);
    clock.advance(1);
    EXPECT_EQ(at.back(), -125);
}

class PlantedFaultTest : public testing::Test {
protected:
    // Seed 1. Each planted-fault test begins on the title screen.
    EventStream stream{1};
};

TEST_F(PlantedFaultTest, TheRulesHoldAtStartAndCatchWhatBreaksThem)
{
    ASSERT_EQ(stream.check(), "");
    ASSERT_EQ(formName(stream.shown()->id()), "Form1");

    // Playing this cue synchronously while the title shows breaks a rule. The failure text names
    // the cue's file, its play mode and the screen shown.
    playCue(Cue::Right, PlayMode::Sync);
    EXPECT_NE(stream.check().find("Im.wav\" played in mode 0 while Form1 showed"), std::string::npos);

    // A screen that was made but never shown breaks no rule until its music loop is switched on.
    stream.screens().get(ScreenId::index()); // made, not shown
    EXPECT_EQ(stream.check(), "");
    dynamic_cast<CaseIndexScreen &>(stream.screens().get(ScreenId::index())).musicLoop().switchOn();
    EXPECT_EQ(stream.check(), "Form30: hidden with its music loop on");
}

TEST_F(PlantedFaultTest, TwoScreensARunningHiddenSweepOrNoBackdropAreCaught)
{
    // Arriving straight through the screen set, not through a press, leaves the title shown as
    // well.
    stream.screens().arrive(ScreenId::caseScreen(1));
    EXPECT_EQ(stream.check(), "2 screens shown: Form1 Form2");
    stream.screens().existing(ScreenId::title())->hide(); // left without its sweep halted
    EXPECT_EQ(stream.check(), "Form1: hidden with its sweep running");
    stream.screens().hideBackdrop();
    EXPECT_EQ(stream.check(), "the backdrop is hidden behind Form2");
}

TEST_F(PlantedFaultTest, TheQuizMessageIsAnsweredAndNoOtherIsAllowed)
{
    // The first text is the quiz's own prompt, which the stream answers without a failure. Any
    // other box text is reported. In both cases the box must be closed by the time press returns,
    // and it must open at the stream's current stepped time.
    Screen &title = *stream.shown();
    for (const char *text : {"请选择正确答案后再OK", "另一条消息"}) {
        auto *opens = new QPushButton(QStringLiteral("OK"), &title);
        opens->setGeometry(0, 0, 40, 20);
        opens->show();
        std::int64_t shownAt = -1;
        QObject::connect(opens, &QPushButton::clicked, &title, [&, text] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvel"), QString::fromUtf8(text),
                            QMessageBox::Ok, &title);
            shownAt = stream.clock().now();
            box.exec();
        });
        const std::int64_t before = stream.clock().now();
        const std::string failure = stream.press(opens);
        EXPECT_EQ(shownAt, before);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (std::string_view(text) == "请选择正确答案后再OK")
            EXPECT_EQ(failure, "");
        else
            EXPECT_EQ(failure, "a message box reads \"另一条消息\"");
        // Deletes this round's button so that the next round's button is the only one on the
        // title.
        delete opens;
    }
}

// The stream counts the answers it gives through the quiz's OK button. After each OK it compares
// that count with the rows kept in the history.
TEST_F(PlantedFaultTest, AnAnswerKeptTwiceOrNotAtAllIsCaught)
{
    // The title's edition button to case 1, whose way out leads on to the quiz.
    ASSERT_EQ(stream.press(dynamic_cast<TitleScreen *>(stream.shown())->editionButton()), "");
    dynamic_cast<CaseScreen &>(*stream.shown()).leaveTo(ScreenId::quiz());
    auto &quiz = dynamic_cast<QuizScreen &>(stream.screens().get(ScreenId::quiz()));
    ASSERT_EQ(stream.press(quiz.drawButton()), "");
    quiz.option(2)->click();
    ASSERT_EQ(stream.press(quiz.okButton()), "");
    EXPECT_EQ(stream.answersGiven(), 1);
    ASSERT_EQ(stream.press(quiz.drawButton()), "");
    quiz.option(3)->click();
    // A row written straight into the history, with no answer given for it.
    stream.history().quizAnswered({2, 5, 3, 1, 0}); // kept once more than given
    EXPECT_EQ(stream.press(quiz.okButton()), "3 answers kept in the history for 2 given");
}

// Students clicking about for hours: a random stream of events over the real screens, the rules
// checked after each one.
class RandomStreamTest : public testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomStreamTest, EveryRuleHoldsAfterEveryEvent)
{
    // Setting the environment variables overrides the seed and length, so a failing run can be
    // repeated as it was.
    const std::uint64_t seed = envNumber("QUORVEL_STREAM_SEED", GetParam());
    const long count = static_cast<long>(envNumber("QUORVEL_STREAM_EVENTS", 2500));
    EventStream stream(seed);
    for (long i = 0; i < count; ++i) {
        const std::string failure = stream.step();
        // The failure message carries the failing event's index, the recent events, and a command
        // line that replays exactly up to that event.
        ASSERT_EQ(failure, "") << "seed " << seed << ", event " << stream.events() - 1 << ": " << failure
                               << "\nthe last events:\n"
                               << stream.recentEvents() << "again with: QUORVEL_STREAM_SEED=" << seed
                               << " QUORVEL_STREAM_EVENTS=" << stream.events() << " "
                               << testing::internal::GetArgvs().front()
                               << " --gtest_filter='*RandomStream*'";
    }
    // The summary is printed for each seed, even when every event passed.
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), stream.summary().c_str());
}

// Two fixed seeds run by default, 2500 events each unless the environment says otherwise.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomStreamTest, testing::Values(3u, 13u));

} // namespace
