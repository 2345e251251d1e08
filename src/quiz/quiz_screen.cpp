#include "quiz/quiz_screen.h"

QuizScreen::QuizScreen(ScreenSet &screens) : Screen(screens, ScreenId::quiz(), 0x00FFC0C0) {}

void QuizScreen::returnToIndex() { switchTo(ScreenId::index()); }
