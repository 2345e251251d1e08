/*
 * Builds a repeatable made-up learner history from one seed: a run of quizzes with their answers,
 * then an evening practice session after each quiz. The practice draws its rhythms from
 * PracticeSchedule. Each session starts from the cards the previous one left, so the schedule's
 * boxes and due days carry across the runs. Any change in the number or order of draws shifts
 * every value drawn after it.
 */
#include "history/sample_history.h"

#include "catalogue/case_catalogue.h"
#include "history/practice_schedule.h"
#include "quizbank/question_bank.h"

#include <cstdio>
#include <random>

namespace {

// Takes two 64-bit draws and lays them out as a random (version 4) UUID in 8-4-4-4-12 hex form.
std::string uuidFrom(std::mt19937_64 &random)
{
    // The mask clears bits 12–15 and the OR sets them to 4, which is the version digit that opens
    // the third group.
    const std::uint64_t high = (random() & 0xFFFFFFFFFFFF0FFFULL) | 0x4000ULL;
    // Clears the top two bits and sets the highest one, so the fourth group always begins with 8,
    // 9, a or b.
    const std::uint64_t low = (random() & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char text[64];
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF), static_cast<unsigned long long>(high & 0xFFFF),
                  static_cast<unsigned long long>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

} // namespace

SampleHistory makeSampleHistory(int runCount, std::uint64_t seed, int lastRunAnswers)
{
    SampleHistory history;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Monday 2 March 2026, 09:00 in China (+08:00).
    constexpr std::int64_t kStartMs = 1772413200000LL;
    constexpr int kOffset = 480;
    for (int r = 0; r < runCount; ++r) {
        // Quizzes start 36 hours apart. Run 2, for example, starts 72 hours after the first.
        const std::int64_t start = kStartMs + static_cast<std::int64_t>(r) * 36 * 3600 * 1000;
        RunRecord run{uuidFrom(random), {start, kOffset}, std::nullopt, 0, {}};
        // Every run except the last has a full 25 answers. The last has `lastRunAnswers`.
        const int answers = r + 1 == runCount ? lastRunAnswers : 25;
        // Better with each quiz, from about half right to about nine in ten.
        const double skill = 0.5 + 0.4 * (runCount > 1 ? static_cast<double>(r) / (runCount - 1) : 1.0);
        int correct = 0;
        std::int64_t at = start;
        for (int i = 1; i <= answers; ++i) {
            const int question = static_cast<int>(random() % kQuestionCount) + 1;
            const QuizQuestion &q = quizQuestion(question);
            const int caseNumber = caseTeaching(*captionRhythm(q.rightCaption())).number;
            // The blocks and the ventricular rhythms are harder.
            const double hardness = caseNumber >= 20 && caseNumber <= 25 ? 0.25 : caseNumber >= 5 && caseNumber <= 10 ? 0.1 : 0.0;
            const bool right = unit(random) < skill - hardness;
            // A wrong pick is q.right plus 0–2, taken mod 4, plus 1, which is always one of the
            // other three options. With q.right 4, it gives 1, 2 or 3.
            const int chosen = right ? q.right : (q.right + static_cast<int>(random() % 3)) % 4 + 1;
            // Answer times run from 2000 to 10999 ms, and the clock moves on a further 1.5 s
            // between questions.
            const std::int64_t answerMs = 2000 + static_cast<std::int64_t>(random() % 9000);
            at += answerMs + 1500;
            correct += right ? 1 : 0;
            history.answers.push_back({uuidFrom(random), run.id, i, question, caseNumber, chosen, q.right, right,
                                       answerMs, {at, kOffset}});
        }
        // Only a full quiz gets an end moment, a total and a grade. A shorter last run stays
        // unended.
        if (answers == 25) {
            run.ended = Moment{at, kOffset};
            run.total = quizTotal(correct, 25);
            run.grade = std::string(gradeOf(correct));
        }
        history.runs.push_back(std::move(run));
    }

    // Practice in the evenings, twelve hours after each quiz began, with draws of its own so that
    // the quizzes stay as they were. The blocks are harder here too; skill grows the same way.
    std::mt19937_64 practiceRandom(seed ^ 0x5EED'0F'9AC7'1CEULL);
    std::vector<PracticeCard> cards;
    for (int r = 0; r < runCount; ++r) {
        const std::int64_t start = kStartMs + static_cast<std::int64_t>(r) * 36 * 3600 * 1000 + 12 * 3600 * 1000LL;
        // Each session takes its seed from the practice generator, so the sessions differ from one
        // another but repeat for the same argument.
        PracticeSchedule schedule(cards, {start, kOffset}, practiceRandom());
        const std::string session = uuidFrom(practiceRandom);
        const double skill = 0.55 + 0.4 * (runCount > 1 ? static_cast<double>(r) / (runCount - 1) : 1.0);
        std::int64_t at = start;
        for (int k = 0; k < kSampleSessionStrips; ++k) {
            const ecg::Rhythm shown = schedule.next();
            const int caseNumber = rhythmNumber(shown);
            const double hardness = caseNumber >= 20 && caseNumber <= 25 ? 0.25 : caseNumber >= 5 && caseNumber <= 10 ? 0.1 : 0.0;
            const bool right = unit(practiceRandom) < skill - hardness;
            // Adds 1–26 to the shown rhythm, mod 27, so a wrong answer names any rhythm except the
            // one shown.
            const ecg::Rhythm chosen =
                right ? shown
                      : static_cast<ecg::Rhythm>((static_cast<std::size_t>(shown) + 1 + practiceRandom() % (ecg::kRhythmCount - 1)) %
                                                 ecg::kRhythmCount);
            const std::int64_t answerMs = 3000 + static_cast<std::int64_t>(practiceRandom() % 12000);
            at += answerMs + 8000;
            const std::uint64_t stripSeed = practiceRandom();
            const Moment when{at, kOffset};
            schedule.answered(shown, right, when);
            // The flag is true on strips 4, 9, 14 and 19, which is every fifth strip.
            history.practice.push_back({uuidFrom(practiceRandom), session, shown, chosen, stripSeed, k % 5 == 4, right,
                                        answerMs, when});
        }
        // Only cards that have been answered are kept. Rhythms never seen are left out, so the
        // next schedule treats them as new.
        cards.clear();
        for (const PracticeCard &c : schedule.cards())
            if (c.answered > 0)
                cards.push_back(c);
    }
    // The cards from the last session. The list is empty when runCount is 0.
    history.cards = cards;
    return history;
}
