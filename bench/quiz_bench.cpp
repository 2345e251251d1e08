// The quiz screen: building it (its first arrival, with its 50 strip boxes and their calipers), and
// one step of the wipe with the strip widened and repainted, at display scales 1 and 2. Run under
// Xvfb (DISPLAY set) for a real window system; without a display it uses the offscreen platform.
#include "base/navigator.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <QWindow>

namespace {

void BM_BuildQuizScreen(benchmark::State &state)
{
    StillNavigator navigator;
    for (auto _ : state) {
        QuizScreen quiz(navigator);
        quiz.runLoad();
        benchmark::DoNotOptimize(&quiz);
    }
}
BENCHMARK(BM_BuildQuizScreen)->Unit(benchmark::kMillisecond);

// A tick of the wipe as the student sees it: the strip 100 twips wider, repainted at once. A new
// draw (not timed) whenever the wipe has ended.
void BM_WipeStepRepainted(benchmark::State &state)
{
    StillNavigator navigator;
    QuizScreen quiz(navigator);
    quiz.runLoad();
    quiz.show();
    quiz.runActivate();
    // Until the window is on the screen: a window not yet exposed paints nothing.
    for (int i = 0; i < 100 && !quiz.windowHandle()->isExposed(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    quiz.drawButton()->click();
    quiz.wipeTimer().stop(); // stepped by hand
    for (auto _ : state) {
        quiz.wipeStep();
        const int q = *quiz.progress().shownQuestion();
        quiz.strip(q)->repaint();
        if (!quiz.progress().wipe().running()) {
            state.PauseTiming();
            quiz.runActivate(); // a fresh quiz, and its first draw
            quiz.drawButton()->click();
            quiz.wipeTimer().stop();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WipeStepRepainted)->Unit(benchmark::kMicrosecond);

} // namespace
