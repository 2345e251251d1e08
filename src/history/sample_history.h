#pragma once

#include "history/history_model.h"

#include <cstdint>
#include <vector>

// A made-up history, the same for the same arguments: quizzes of 25 answers, about one every day
// and a half from a fixed morning, by a student who gets better with time and finds some rhythms
// harder than others; the last quiz is left with `lastRunAnswers` answers (25: finished). Each
// evening after a quiz a practice session of 20 strips drawn by the practice schedule, and the
// cards it leaves. For the gallery's pictures of the record, the tests of its charts and the
// benchmarks.
struct SampleHistory {
    std::vector<RunRecord> runs;
    std::vector<AnswerRecord> answers;
    std::vector<PracticeAnswerRecord> practice;
    std::vector<PracticeCard> cards; // one per rhythm practised, as the last session left it
};
inline constexpr int kSampleSessionStrips = 20;
SampleHistory makeSampleHistory(int runCount, std::uint64_t seed = 1, int lastRunAnswers = 25);
