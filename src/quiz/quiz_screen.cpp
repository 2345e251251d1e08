#include "quiz/quiz_screen.h"

QuizScreen::QuizScreen(Navigator &navigator) : Screen(navigator, ScreenId::quiz(), colors::kQuizPink) {}

void QuizScreen::returnToIndex() { switchTo(ScreenId::index()); }
