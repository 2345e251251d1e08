// How long the strip pictures take: building a case's strip, drawing one case's set of
// pictures (it must take well under a 16 ms frame) and drawing every set.

#include "catalogue/case_pictures.h"
#include "rhythm/rhythms.h"
#include "rhythm/strip_model.h"
#include "sweep/sweep_tables.h"
#include "strips/strip_pictures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void drawCase(int caseNumber, qreal ratio)
{
    const CasePictures &p = casePictures(caseNumber);
    for (int s = 1; s <= p.slotCount; ++s)
        if (p.pictureSlot(s) == s)
            benchmark::DoNotOptimize(renderStrip({caseNumber, s}, ratio));
}

void BM_BuildStrip(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const SweepConfig &sweep = caseSweep(n);
    const std::vector<int> first = markPositions(sweep.uncoverMarks);
    const std::vector<int> second = markPositions(sweep.sweepMarks);
    for (auto _ : state)
        benchmark::DoNotOptimize(ecg::buildStrip(ecg::rhythmRow(n), {first, second}, 1));
}
BENCHMARK(BM_BuildStrip)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// One case's distinct pictures, each drawn afresh: with a budget of 0 the cache keeps none.
// (What the first showing of a case costs on top is the fresh memory for its pictures,
// about 0.27 MB each at ratio 1 and 1.1 MB at ratio 2.)
void BM_DrawCaseSet(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const qreal ratio = static_cast<qreal>(state.range(1)) / 100;
    setStripCacheBudget(0);
    drawCase(n, ratio); // the strip itself is built once for the run
    for (auto _ : state)
        drawCase(n, ratio);
    setStripCacheBudget(16 * 1024 * 1024);
}
BENCHMARK(BM_DrawCaseSet)->Args({2, 100})->Args({2, 200})->Args({16, 100})->Unit(benchmark::kMillisecond);

void BM_DrawAllSets(benchmark::State &state)
{
    const qreal ratio = static_cast<qreal>(state.range(0)) / 100;
    setStripCacheBudget(0);
    for (auto _ : state)
        for (int n = 1; n <= 27; ++n)
            drawCase(n, ratio);
    setStripCacheBudget(16 * 1024 * 1024);
}
BENCHMARK(BM_DrawAllSets)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A picture served from the cache, as a screen gets it on every showing.
void BM_CachedPicture(benchmark::State &state)
{
    renderStrip({16, 1}, 2.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderStrip({16, 1}, 2.0));
}
BENCHMARK(BM_CachedPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
