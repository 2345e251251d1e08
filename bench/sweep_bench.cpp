// The monitor sweep's tick: its logic alone, and a whole tick with the monitor widget moved and
// repainted, set against the 10 ms interval. Run under Xvfb (DISPLAY set) for a real window system;
// without a display it uses the offscreen platform.
#include "app/screen_set.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "clock/stepped_clock.h"
#include "monitor/monitor_view.h"
#include "sweep/sweep_tables.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>

namespace {

struct NullHost final : SweepHost {
    int beats = 0;
    void sweepChanged() override {}
    void paintSweepNow() override {}
    void playBeat(SoundCue) override { ++beats; }
    void setMusicLoopOn(bool) override {}
    void startMusic() override {}
    void hideOtherStrips() override {}
};

// Case 10 has the longest list of marks (34).
void BM_TickUncover(benchmark::State &state)
{
    SteppedClock clock; // never advanced: the benchmark ticks by hand
    NullHost host;
    MonitorSweep sweep(caseRecord(10).sweep(), host, clock);
    for (auto _ : state) {
        if (!sweep.uncoverTimer().isActive())
            sweep.activate();
        sweep.tickUncover();
    }
    benchmark::DoNotOptimize(host.beats);
}
BENCHMARK(BM_TickUncover);

void BM_TickSweep(benchmark::State &state)
{
    SteppedClock clock;
    NullHost host;
    MonitorSweep sweep(caseRecord(10).sweep(), host, clock);
    for (auto _ : state)
        sweep.tickSweep();
    benchmark::DoNotOptimize(host.beats);
}
BENCHMARK(BM_TickSweep);

// A tick of phase 2 on a shown case screen, with the monitor repainted at once, as before a beep.
void BM_TickWithRepaint(benchmark::State &state)
{
    ScreenSet screens;
    screens.arrive(ScreenId::caseScreen(static_cast<int>(state.range(0))));
    auto &screen = dynamic_cast<CaseScreen &>(screens.get(ScreenId::caseScreen(static_cast<int>(state.range(0)))));
    QDeadlineTimer exposed(5000);
    while (!(screen.windowHandle() && screen.windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    screen.sweep().halt(); // the benchmark ticks by hand
    for (auto _ : state) {
        screen.sweep().tickSweep();
        screen.monitor()->repaint();
    }
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_TickWithRepaint)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
