#pragma once

#include "rhythm/rhythms.h"
#include "rhythm/strip_description.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The quiz's bank of 50 questions: for each, the four diagnosis captions to choose from, shown
// exactly as stored (blanks included), and which of them is right; and the strip it shows, drawn by
// the rhythm engine from a description of the rhythm that its right caption names.

inline constexpr int kQuestionCount = 50;

struct QuizQuestion {
    int number = 0;                          // 1 … 50; its strip is the image Image<number + 1>
    std::array<std::string_view, 4> captions; // the first choice to the fourth
    int right = 0;                            // 1 … 4

    std::string_view rightCaption() const { return captions[static_cast<std::size_t>(right - 1)]; }
};

// The 50 questions in order; question n is element n − 1.
std::span<const QuizQuestion, kQuestionCount> questionBank();
// number runs from 1 to 50; any other number is a fault of the caller and ends the program.
const QuizQuestion &quizQuestion(int number);

// The rhythm a caption names: each of the bank's 31 captions names one of the course's rhythms
// ("室早三联律" and "室性早搏三联律" both the ventricular trigeminy of case 8). None for any
// other text.
std::optional<ecg::Rhythm> captionRhythm(std::string_view caption);

// The draw: two digits d1 and d2 (0 … 9) select question n mod 50 of n = 10·d1 + d2, and
// question 50 where that is 0. Each question is selected by two of the 100 pairs.
int drawnQuestion(int d1, int d2);

// The strip of question n: the description it is drawn from, with its own seed, and its drawing.
// Every strip shows the rhythm of the question's right caption, at a rate, a starting point and
// (where the rhythm has one) a pattern of its own. Same build, same strip.
ecg::StripDescription questionStrip(int number);
ecg::StripModel buildQuestionStrip(int number);
