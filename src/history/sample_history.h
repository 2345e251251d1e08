#pragma once

#include "history/history_model.h"

#include <cstdint>
#include <vector>

// A made-up history, the same for the same arguments: quizzes of 25 answers, about one every day
// and a half from a fixed morning, by a student who gets better with time and finds some rhythms
// harder than others; the last quiz is left with `lastRunAnswers` answers (25: finished). For the
// gallery's pictures of the record, the tests of its charts and the benchmarks.
struct SampleHistory {
    std::vector<RunRecord> runs;
    std::vector<AnswerRecord> answers;
};
SampleHistory makeSampleHistory(int runCount, std::uint64_t seed = 1, int lastRunAnswers = 25);
