// The quiz as the learner meets it: the rate's format, the draw of a question, the OK check with
// and without a choice, the end of 25 answers with each grade, the retake, the tab order after OK
// and the wipe that uncovers a strip.

#include "quiz/quiz_progress.h"

#include "quizbank/question_bank.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The uniform value that draws digit d.
double valueFor(int d) { return d / 10.0 + 0.05; }

// Picks the option after the right one, wrapping from 4 to 1, so a right answer of 1 … 4 never
// comes back: right 2 gives 3, right 4 gives 1.
int wrongOption(int question) { return quizQuestion(question).right % 4 + 1; }

// Draws question (n mod 50, 0 meaning 50) of n = 10·d1 + d2.
int drawPair(QuizProgress &quiz, int d1, int d2) { return quiz.draw(valueFor(d1), valueFor(d2)); }

// Answers one question drawn from n (0 … 99), rightly or not, and ends the quiz if it was the last.
OkResult answer(QuizProgress &quiz, int n, bool right)
{
    // Splits n into its tens and units digits, so n = 37 draws 3 and 7, which is question 37, and
    // n = 87 draws 8 and 7, which is also question 37 because 87 mod 50 = 37.
    const int q = drawPair(quiz, n / 10 % 10, n % 10);
    quiz.choose(right ? quizQuestion(q).right : wrongOption(q));
    // The choice has to be made before OK for OK to count the answer. endIfComplete comes after
    // OK, so only the 25th answer moves the quiz on to Finished.
    const OkResult result = quiz.ok();
    quiz.endIfComplete();
    return result;
}

// The halves prove the upward rounding: 1/16 = 6.25 % gives 6.3 %, 3/16 = 18.75 % gives 18.8 %,
// and 1/2000 = 0.05 % gives 0.1 % instead of 0.0 %.
TEST(FormatRate, OneDecimalWithHalvesRoundedUpward)
{
    struct Row {
        int numerator, denominator;
        const char *text;
    };
    for (const Row &row : {Row{1, 1, "100.0%"}, Row{2, 3, "66.7%"}, Row{0, 1, "0.0%"}, Row{1, 16, "6.3%"},
                           Row{1, 3, "33.3%"}, Row{1, 8, "12.5%"}, Row{3, 16, "18.8%"}, Row{24, 25, "96.0%"},
                           Row{1, 200, "0.5%"}, Row{1, 2000, "0.1%"}})
        EXPECT_EQ(row.text, formatRate(row.numerator, row.denominator))
            << row.numerator << " / " << row.denominator;
}

TEST(QuizProgress, StartsReadyWithGreenRateAndNoPair)
{
    const QuizProgress quiz;
    EXPECT_EQ(QuizState::Ready, quiz.state());
    EXPECT_EQ("第一道题", quiz.drawCaption());
    EXPECT_TRUE(quiz.drawShown() && quiz.drawEnabled());
    EXPECT_FALSE(quiz.retakeEnabled());
    EXPECT_TRUE(quiz.introShown() && quiz.tickShown());
    EXPECT_FALSE(quiz.crossShown());
    // Before any answer the rate reads "0%" with no decimal, whereas a first wrong answer shows
    // "0.0%".
    EXPECT_EQ("得分率: 0%", quiz.rateLine());
    EXPECT_EQ("答对选题数: 0", quiz.correctLine());
    EXPECT_EQ("已做选题数: 0", quiz.answeredLine());
    EXPECT_EQ(RateColour::Green, quiz.rateColour());
    EXPECT_FALSE(quiz.pairQuestion());
    EXPECT_FALSE(quiz.wipe().running());
    EXPECT_EQ(startTabOrder(), quiz.tabOrder());
}

TEST(QuizProgress, DrawShowsTheQuestionOfThePairAndAsks)
{
    struct Row {
        int d1, d2, question;
    };
    QuizProgress quiz;
    // Traced: 0 0 is n = 0, which means 50; 5 0 is 50; 4 9 is 49; 9 9 is 99 mod 50 = 49; 0 1 is 1.
    // Choosing 3 before each draw shows that a draw clears the choice back to 0.
    for (const Row &row : {Row{0, 0, 50}, Row{5, 0, 50}, Row{4, 9, 49}, Row{9, 9, 49}, Row{0, 1, 1}}) {
        quiz.choose(3);
        EXPECT_EQ(row.question, drawPair(quiz, row.d1, row.d2));
        EXPECT_EQ(row.d1, quiz.firstDigit());
        EXPECT_EQ(row.d2, quiz.secondDigit());
        EXPECT_EQ(row.question, quiz.shownQuestion());
        EXPECT_EQ(row.question, quiz.pairQuestion());
        EXPECT_EQ(QuizState::Asking, quiz.state());
        EXPECT_EQ(0, quiz.choice());
        EXPECT_FALSE(quiz.introShown() || quiz.tickShown() || quiz.crossShown());
        EXPECT_TRUE(quiz.okShown());
        EXPECT_EQ(RateColour::Yellow, quiz.rateColour());
    }
    // The last value below 1 still draws a digit of 0 … 9.
    EXPECT_EQ(49, quiz.draw(0.9999999999, 0.9999999999));
}

// Values given in turn.
class ScriptedSource : public UniformSource {
public:
    // Hands back the values in the order given. next() uses at(), so asking past the end throws
    // std::out_of_range and does not read garbage.
    explicit ScriptedSource(std::vector<double> values) : m_values(std::move(values)) {}
    void reseedFromClock() override {}
    double next() override { return m_values.at(m_next++); }

private:
    std::vector<double> m_values;
    // Index of the value the next call to next() returns.
    std::size_t m_next = 0;
};

TEST(QuizProgress, DrawTakesTheFirstDigitFromTheFirstValue)
{
    QuizProgress quiz;
    // Each draw takes two values, the first giving the tens digit. 0.05 then 0.95 is 09, question
    // 9. Then 0.95 then 0.05 is 90, and 90 mod 50 = 40.
    ScriptedSource source({0.05, 0.95, 0.95, 0.05});
    EXPECT_EQ(9, quiz.draw(source));
    EXPECT_EQ(0, quiz.firstDigit());
    EXPECT_EQ(9, quiz.secondDigit());
    EXPECT_EQ(40, quiz.draw(source));
}

TEST(ClockSeededSource, GivesEveryDigitEquallyOften)
{
    ClockSeededSource source;
    // A fixed seed makes the count repeatable from run to run.
    source.reseed(12345);
    std::array<int, 10> counts{};
    // 100000 values should give about 10000 per digit. The 500 allowed either way is 5 %.
    for (int i = 0; i < 100000; ++i) {
        const double r = source.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // Because 0 ≤ r < 1 is asserted just above, r·10 truncates to an index from 0 to 9.
        ++counts[static_cast<std::size_t>(r * 10)];
    }
    for (const int count : counts)
        EXPECT_NEAR(10000, count, 500);
}

TEST(QuizProgress, OkWithoutAChoiceCountsNothingAndKeepsTheQuestionOpen)
{
    QuizProgress quiz;
    const int q = drawPair(quiz, 1, 2);
    EXPECT_EQ(OkResult::NoChoice, quiz.ok());
    EXPECT_FALSE(quiz.endIfComplete());
    EXPECT_EQ(QuizState::Asking, quiz.state());
    EXPECT_TRUE(quiz.okShown());
    EXPECT_FALSE(quiz.drawShown());
    EXPECT_EQ(0, quiz.answered());
    EXPECT_EQ("已做选题数: 0", quiz.answeredLine());
    EXPECT_EQ(RateColour::Yellow, quiz.rateColour());
    EXPECT_FALSE(quiz.tickShown() || quiz.crossShown());
    // With no choice, Draw stays at the front of the tab order, the same as the choice-0 row of
    // the tab order test.
    EXPECT_EQ(QuizControl::Draw, quiz.tabOrder()[0]);

    quiz.choose(quizQuestion(q).right);
    EXPECT_EQ(OkResult::Right, quiz.ok());
    EXPECT_EQ(QuizState::Answered, quiz.state());
    EXPECT_EQ(1, quiz.answered());
    EXPECT_EQ(1, quiz.correct());
    EXPECT_EQ("已做选题数: 1", quiz.answeredLine());
    EXPECT_EQ("答对选题数: 1", quiz.correctLine());
    EXPECT_EQ("得分率: 100.0%", quiz.rateLine());
    EXPECT_EQ(RateColour::Magenta, quiz.rateColour());
    EXPECT_TRUE(quiz.tickShown());
    EXPECT_FALSE(quiz.okShown());
    EXPECT_EQ("下一道题", quiz.drawCaption());
}

TEST(QuizProgress, WrongAnswerShowsTheCrossAndKeepsYellow)
{
    QuizProgress quiz;
    // n = 7 draws question 7 and answers it wrongly. Two right answers follow, giving 2/3 = 66.7
    // %.
    EXPECT_EQ(OkResult::Wrong, answer(quiz, 7, false));
    EXPECT_TRUE(quiz.crossShown());
    EXPECT_FALSE(quiz.tickShown());
    EXPECT_EQ(RateColour::Yellow, quiz.rateColour());
    EXPECT_EQ("得分率: 0.0%", quiz.rateLine());
    EXPECT_EQ("答对选题数: 0", quiz.correctLine());
    answer(quiz, 8, true);
    answer(quiz, 9, true);
    EXPECT_EQ("得分率: 66.7%", quiz.rateLine());
}

// A whole quiz of 25 with the given number of right answers, the wrong ones first.
TEST(QuizProgress, TwentyFiveAnswersEndWithTheTotalAndTheGrade)
{
    struct Row {
        int right;
        const char *total, *correctLine, *answeredLine;
    };
    // Each right answer is worth 4 points of the 100. The rows straddle the grade edges: 19 right,
    // 76 points, is BAD; 20, 80 points, is GOOD; only all 25 is BEST.
    for (const Row &row : {Row{0, "总得分: 0 分", "BAD!", "仍需努力呀！"}, Row{19, "总得分: 76 分", "BAD!", "仍需努力呀！"},
                           Row{20, "总得分: 80 分", "GOOD!", "继续努力！"}, Row{24, "总得分: 96 分", "GOOD!", "继续努力！"},
                           Row{25, "总得分: 100 分", "BEST!", "再接再励！"}}) {
        QuizProgress quiz;
        for (int i = 0; i < kQuizLength; ++i) {
            // i·37 mod 100 varies the pair drawn. An answer is right only when i ≥ 25 − right, so
            // the wrong ones come first: with 19 right, answers 0 … 5 are wrong.
            answer(quiz, i * 37 % 100, i >= kQuizLength - row.right);
            // Every answer but the 25th leaves the quiz in Answered.
            if (i < kQuizLength - 1) {
                EXPECT_EQ(QuizState::Answered, quiz.state());
                if (row.right == 0) {
                    EXPECT_EQ("得分率: 0.0%", quiz.rateLine());
                }
            }
        }
        EXPECT_EQ(QuizState::Finished, quiz.state()) << row.right;
        EXPECT_EQ(row.right, quiz.correct());
        EXPECT_EQ(row.total, quiz.rateLine());
        EXPECT_EQ(row.correctLine, quiz.correctLine());
        EXPECT_EQ(row.answeredLine, quiz.answeredLine());
        EXPECT_EQ("测验完成", quiz.drawCaption());
        EXPECT_FALSE(quiz.drawEnabled());
        EXPECT_TRUE(quiz.drawShown());
        EXPECT_TRUE(quiz.retakeEnabled());
    }
}

TEST(QuizProgress, RetakeKeepsTheLastColourStripAndCross)
{
    for (const bool lastRight : {true, false}) {
        QuizProgress quiz;
        for (int i = 0; i < kQuizLength; ++i)
            answer(quiz, i, i < kQuizLength - 1 || lastRight);
        // shownQuestion is dereferenced here, which relies on a question having been drawn. It is
        // captured so the test can check the strip still shows it after the retake.
        const int last = *quiz.shownQuestion();
        quiz.reset(ResetKind::Retake);
        EXPECT_EQ(QuizState::Ready, quiz.state());
        EXPECT_EQ("第一道题", quiz.drawCaption());
        EXPECT_TRUE(quiz.drawEnabled());
        EXPECT_FALSE(quiz.retakeEnabled());
        EXPECT_EQ(0, quiz.answered());
        EXPECT_EQ(0, quiz.correct());
        EXPECT_EQ("得分率: 0%", quiz.rateLine());
        EXPECT_EQ("答对选题数: 0", quiz.correctLine());
        EXPECT_EQ("已做选题数: 0", quiz.answeredLine());
        EXPECT_EQ(lastRight ? RateColour::Magenta : RateColour::Yellow, quiz.rateColour());
        EXPECT_EQ(last, quiz.shownQuestion());
        EXPECT_TRUE(quiz.introShown() && quiz.tickShown());
        EXPECT_EQ(!lastRight, quiz.crossShown());
    }
}

TEST(QuizProgress, ArrivalInTheMiddleStartsAgain)
{
    QuizProgress quiz;
    answer(quiz, 3, true);
    // After answering question 3, this opens question 44 and leaves it unanswered before the
    // arrival.
    drawPair(quiz, 4, 4);
    quiz.reset(ResetKind::Arrival);
    EXPECT_EQ(QuizState::Ready, quiz.state());
    EXPECT_TRUE(quiz.drawShown() && quiz.drawEnabled());
    EXPECT_EQ("第一道题", quiz.drawCaption());
    EXPECT_EQ(0, quiz.answered());
    EXPECT_TRUE(quiz.introShown() && quiz.tickShown());
    // The pair stays for the release over the draw button.
    EXPECT_EQ(44, quiz.pairQuestion());
}

TEST(QuizProgress, DrawButtonFollowsTheChosenOptionInTheTabOrder)
{
    using enum QuizControl;
    // The row index is the choice. With choice c, Draw sits right after Choice c in the descending
    // run of options, and with no choice it leads the order.
    const QuizTabOrder expected[] = {
        {Draw, Ok, Tick, Cross, Choice4, Choice3, Choice2, Choice1, Frame, Back, Retake},
        {Ok, Tick, Cross, Choice4, Choice3, Choice2, Choice1, Draw, Frame, Back, Retake},
        {Ok, Tick, Cross, Choice4, Choice3, Choice2, Draw, Choice1, Frame, Back, Retake},
        {Ok, Tick, Cross, Choice4, Choice3, Draw, Choice2, Choice1, Frame, Back, Retake},
        {Ok, Tick, Cross, Choice4, Draw, Choice3, Choice2, Choice1, Frame, Back, Retake},
    };
    QuizProgress quiz;
    for (int choice = 0; choice <= 4; ++choice) {
        // Draws question 21 afresh each round, so every round starts from a question that is being
        // asked.
        drawPair(quiz, 2, 1);
        quiz.choose(choice);
        quiz.ok();
        EXPECT_EQ(expected[choice], quiz.tabOrder()) << "choice " << choice;
    }
}

TEST(StripWipe, GrowsNinetySixTicksThenStopsAndRestartsOnTheNextDraw)
{
    QuizProgress quiz;
    drawPair(quiz, 3, 3);
    // Each tick widens the strip by 100. 96 ticks reach 9600 with the wipe still running.
    for (int tick = 1; tick <= 96; ++tick) {
        quiz.wipe().tick();
        ASSERT_EQ(100 * tick, quiz.wipe().width());
        ASSERT_TRUE(quiz.wipe().running());
    }
    // The 97th tick stops the wipe without widening it any further.
    quiz.wipe().tick();
    EXPECT_EQ(9600, quiz.wipe().width());
    EXPECT_FALSE(quiz.wipe().running());

    // The same question again: from 0.
    EXPECT_EQ(33, drawPair(quiz, 8, 3));
    EXPECT_EQ(0, quiz.wipe().width());
    EXPECT_TRUE(quiz.wipe().running());
    quiz.wipe().tick();
    EXPECT_EQ(100, quiz.wipe().width());
}

} // namespace
