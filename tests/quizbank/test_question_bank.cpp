// The question bank as the quiz reads it: fifty questions in order, four captions each kept
// byte for byte, one right option that names the rhythm its strip shows, and the draw that
// selects a question from two digits.

#include "quizbank/question_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(QuestionBank, HoldsFiftyQuestionsInOrderWithOneRightOptionEach)
{
    ASSERT_EQ(50u, questionBank().size());
    for (int n = 1; n <= kQuestionCount; ++n) {
        const QuizQuestion &q = quizQuestion(n);
        EXPECT_EQ(n, q.number);
        EXPECT_GE(q.right, 1);
        EXPECT_LE(q.right, 4);
        for (const std::string_view c : q.captions)
            EXPECT_FALSE(c.empty()) << "question " << n;
    }
    // Question numbers start at 1, so both 0 and one past the last question must abort with a
    // message containing "check failed" instead of reading outside the bank.
    EXPECT_DEATH(quizQuestion(0), "check failed");
    EXPECT_DEATH(quizQuestion(51), "check failed");
}

// The captions as stored: blanks, full-width Roman numerals between ASCII brackets.
TEST(QuestionBank, KeepsItsCaptionsByteForByte)
{
    EXPECT_EQ(" 三度房室传导阻滞", quizQuestion(19).captions[1]);
    EXPECT_EQ("交界性心律  ", quizQuestion(50).captions[1]);
    EXPECT_EQ("二度房室(\u2160型)传导阻滞", quizQuestion(33).captions[1]);
    EXPECT_EQ("二度房室(\u2161型)传导阻滞", quizQuestion(33).captions[3]);
    EXPECT_EQ("室早三联律", quizQuestion(22).rightCaption());
    EXPECT_EQ("心搏骤停", quizQuestion(26).rightCaption());
    std::set<std::string_view> distinct;
    for (const QuizQuestion &q : questionBank())
        distinct.insert(q.captions.begin(), q.captions.end());
    // The set keeps each distinct byte string once. The bank's 200 captions (50 questions, four
    // each) come down to 31 texts, so any change to a caption's spelling or spacing changes this
    // count.
    EXPECT_EQ(31u, distinct.size());
}

TEST(QuestionBank, RepeatsCaptionsWhereQuestionsDifferOnlyInTheirStrips)
{
    // Comparing the caption arrays compares all four captions in order, so these pairs share their
    // options and their right index and differ only in their strips.
    EXPECT_EQ(quizQuestion(10).captions, quizQuestion(11).captions);
    EXPECT_EQ(quizQuestion(10).right, quizQuestion(11).right);
    EXPECT_EQ(quizQuestion(43).captions, quizQuestion(44).captions);
    EXPECT_EQ(quizQuestion(43).right, quizQuestion(44).right);
    for (const int n : {39, 40, 41, 42, 45, 46, 47, 48})
        EXPECT_EQ(quizQuestion(36).captions, quizQuestion(n).captions) << "question " << n;
    // Question 49 holds the same four captions as question 36 with the third and fourth swapped:
    // block[2] sits at last[3] and block[3] at last[2].
    const auto &last = quizQuestion(49).captions;
    const auto &block = quizQuestion(36).captions;
    EXPECT_EQ(block[0], last[0]);
    EXPECT_EQ(block[1], last[1]);
    EXPECT_EQ(block[2], last[3]);
    EXPECT_EQ(block[3], last[2]);
}

// Every caption names a rhythm of the course, and each question's right caption is the only one
// of its four that names the rhythm its strip shows.
TEST(QuestionBank, EveryStripShowsTheRhythmOfItsRightCaptionAlone)
{
    // captionRhythm gives an empty result for a caption it doesn't map, and two spellings can map
    // to the same rhythm, as the next two checks show.
    EXPECT_FALSE(captionRhythm("窦性心律"));
    EXPECT_EQ(ecg::Rhythm::VentricularTrigeminy, captionRhythm("室早三联律"));
    EXPECT_EQ(ecg::Rhythm::VentricularTrigeminy, captionRhythm("室性早搏三联律"));
    EXPECT_EQ(ecg::Rhythm::CardiacArrest, captionRhythm("心搏骤停"));
    for (const QuizQuestion &q : questionBank()) {
        SCOPED_TRACE("question " + std::to_string(q.number));
        const ecg::Rhythm drawn = questionStrip(q.number).rhythm;
        int naming = 0;
        for (const std::string_view c : q.captions) {
            ASSERT_TRUE(captionRhythm(c)) << c;
            // This adds 1 for each caption whose rhythm equals the strip's. naming ends at 1 only
            // when exactly one of the four captions matches.
            naming += *captionRhythm(c) == drawn;
        }
        EXPECT_EQ(drawn, captionRhythm(q.rightCaption()));
        EXPECT_EQ(1, naming);
    }
}

TEST(QuestionBank, EachStripHasASeedOfItsOwn)
{
    std::set<std::uint64_t> seeds;
    for (int n = 1; n <= kQuestionCount; ++n)
        seeds.insert(questionStrip(n).seed);
    // Fifty distinct seeds in the set means no two questions share a strip seed.
    EXPECT_EQ(50u, seeds.size());
    EXPECT_DEATH(questionStrip(51), "check failed");
}

struct DrawRow {
    int d1;
    int d2;
    int question;
};

class Draw : public testing::TestWithParam<DrawRow> {};

TEST_P(Draw, SelectsTheQuestionOfItsDigits)
{
    EXPECT_EQ(GetParam().question, drawnQuestion(GetParam().d1, GetParam().d2));
}

// The rows fit question = (10*d1 + d2) mod 50, with 0 read as 50. For example, 7,7 gives 77 mod 50
// = 27, 5,1 gives 51 mod 50 = 1, and 0,0 and 5,0 both give 50.
INSTANTIATE_TEST_SUITE_P(Digits, Draw,
                         testing::Values(DrawRow{0, 0, 50}, DrawRow{5, 0, 50}, DrawRow{4, 9, 49}, DrawRow{9, 9, 49},
                                         DrawRow{0, 1, 1}, DrawRow{5, 1, 1}, DrawRow{2, 7, 27}, DrawRow{7, 7, 27}));

TEST(Draw, SelectsEveryQuestionByExactlyTwoPairs)
{
    // Slot 0 exists only to prove that no pair draws 0. The 100 digit pairs spread over 50
    // questions give each question exactly 2.
    std::vector<int> times(kQuestionCount + 1);
    for (int d1 = 0; d1 <= 9; ++d1)
        for (int d2 = 0; d2 <= 9; ++d2)
            ++times[static_cast<std::size_t>(drawnQuestion(d1, d2))];
    EXPECT_EQ(0, times[0]);
    for (int n = 1; n <= kQuestionCount; ++n)
        EXPECT_EQ(2, times[static_cast<std::size_t>(n)]) << "question " << n;
    // Digits must lie in 0..9, so 10 aborts.
    EXPECT_DEATH(drawnQuestion(10, 0), "check failed");
}

} // namespace
