// Practice's screen as a student works it: building it with its first arrival (the session over an
// empty history and its first strip drawn), an answer given (the reason read from the strip and
// shown, the screen repainted; the cue left out, as every widget benchmark leaves sound out), and
// the next strip drawn and shown. Run under Xvfb (DISPLAY set) for a real window system; without a
// display it uses the offscreen platform.
#include "base/navigator.h"
#include "clock/stepped_clock.h"
#include "practice/practice_screen.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <QWindow>

namespace {

void waitExposed(QWidget &w)
{
    // Until the window is on the screen: a window not yet exposed paints nothing.
    for (int i = 0; i < 100 && !w.windowHandle()->isExposed(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

void BM_BuildPracticeScreen(benchmark::State &state)
{
    SteppedClock clock;
    StillNavigator navigator(clock);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        PracticeScreen practice(navigator, seed++);
        practice.runLoad();
        practice.runActivate();
        benchmark::DoNotOptimize(&practice);
    }
}
BENCHMARK(BM_BuildPracticeScreen)->Unit(benchmark::kMillisecond);

// The click on the right option to the reason painted; then the next strip (not timed).
void BM_AnswerShown(benchmark::State &state)
{
    SteppedClock clock;
    StillNavigator navigator(clock);
    PracticeScreen practice(navigator, 7);
    practice.runLoad();
    practice.show();
    practice.runActivate();
    waitExposed(practice);
    for (auto _ : state) {
        const PracticeSession &s = *practice.session();
        practice.choose(s.rhythm());
        practice.repaint();
        state.PauseTiming();
        practice.nextStrip();
        practice.repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnswerShown)->Unit(benchmark::kMillisecond);

// "下一题" to the next strip painted: drawn fresh from its seed, its picture and the screen; the
// answer before it not timed.
void BM_NextStripShown(benchmark::State &state)
{
    SteppedClock clock;
    StillNavigator navigator(clock);
    PracticeScreen practice(navigator, 11);
    practice.runLoad();
    practice.show();
    practice.runActivate();
    waitExposed(practice);
    for (auto _ : state) {
        state.PauseTiming();
        practice.choose(practice.session()->rhythm());
        practice.repaint();
        state.ResumeTiming();
        practice.nextButton()->click();
        practice.repaint();
    }
}
BENCHMARK(BM_NextStripShown)->Unit(benchmark::kMillisecond);

} // namespace
