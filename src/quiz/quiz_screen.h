#pragma once

#include "base/screen.h"

// Form29, the quiz of 25 questions.
class QuizScreen : public Screen {
    Q_OBJECT
public:
    explicit QuizScreen(Navigator &navigator);

    // Command2 "返回学习": back to the case index; nothing is stopped and no cue is played.
    void returnToIndex();
};
