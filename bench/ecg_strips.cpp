// How long the strip pictures take: building a case's strip, drawing one case's set of
// pictures (it must take well under a 16 ms frame) and drawing every set; building and drawing
// the quiz's question strips, and the memory the one shown adds; drawing a practice strip fresh.

#include "catalogue/case_catalogue.h"
#include "catalogue/case_pictures.h"
#include "generator/fresh_strip.h"
#include "quizbank/question_bank.h"
#include "rhythm/rhythms.h"
#include "rhythm/strip_model.h"
#include "sweep/sweep_tables.h"
#include "strips/fresh_pictures.h"
#include "strips/quiz_pictures.h"
#include "strips/strip_pictures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void drawCase(int caseNumber, qreal ratio)
{
    const CasePictures &p = caseRecord(caseNumber).pictures();
    for (int s = 1; s <= p.slotCount; ++s)
        if (p.pictureSlot(s) == s)
            benchmark::DoNotOptimize(renderStrip({caseNumber, s}, ratio));
}

void BM_BuildStrip(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const SweepConfig &sweep = caseRecord(n).sweep();
    const std::vector<int> first = markPositions(sweep.uncoverMarks);
    const std::vector<int> second = markPositions(sweep.sweepMarks);
    for (auto _ : state)
        benchmark::DoNotOptimize(ecg::buildStrip(caseRecord(n).trace.row(), {first, second}, 1));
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

// A question strip built from its description (the slowest, fibrillation's many waves).
void BM_BuildQuestionStrip(benchmark::State &state)
{
    const int q = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildQuestionStrip(q));
}
BENCHMARK(BM_BuildQuestionStrip)->Arg(2)->Arg(30)->Unit(benchmark::kMicrosecond);

// All fifty question strips, each built from its description and drawn afresh.
void BM_DrawAllQuestionStrips(benchmark::State &state)
{
    const qreal ratio = static_cast<qreal>(state.range(0)) / 100;
    setStripCacheBudget(0);
    for (auto _ : state)
        for (int q = 1; q <= kQuestionCount; ++q)
            benchmark::DoNotOptimize(renderQuizPicture(QuizPicture::questionStrip(q), ratio));
    setStripCacheBudget(16 * 1024 * 1024);
}
BENCHMARK(BM_DrawAllQuestionStrips)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A practice strip drawn fresh, built and painted at scale 1, each time from another seed: the
// rhythm of the argument (normal sinus rhythm; atrial fibrillation and complete block, which the
// generator may draw again until they read plainly; ventricular fibrillation's many waves).
void BM_DrawFreshStrip(benchmark::State &state)
{
    const auto rhythm = static_cast<ecg::Rhythm>(state.range(0));
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderFreshStrip(fresh::drawStrip(rhythm, ++seed), 1.0));
}
BENCHMARK(BM_DrawFreshStrip)
    ->Arg(static_cast<int>(ecg::Rhythm::NormalSinusRhythm))
    ->Arg(static_cast<int>(ecg::Rhythm::AtrialFibrillation))
    ->Arg(static_cast<int>(ecg::Rhythm::ThirdDegreeAvBlock))
    ->Arg(static_cast<int>(ecg::Rhythm::VentricularFibrillation))
    ->Unit(benchmark::kMillisecond);

// The empty grid, the tick and the cross.
void BM_DrawQuizMarks(benchmark::State &state)
{
    setStripCacheBudget(0);
    for (auto _ : state)
        for (const QuizPicture p : {QuizPicture::grid(), QuizPicture::tick(), QuizPicture::cross()})
            benchmark::DoNotOptimize(renderQuizPicture(p, 2.0));
    setStripCacheBudget(16 * 1024 * 1024);
}
BENCHMARK(BM_DrawQuizMarks)->Unit(benchmark::kMillisecond);

// What showing one question's strip adds to memory: its picture, drawn on demand ("picture_kb"),
// and, while it is drawn, the strip's model, built from its description and dropped afterwards
// ("model_kb", the largest of the fifty).
void BM_ShownQuestionMemory(benchmark::State &state)
{
    const qreal ratio = static_cast<qreal>(state.range(0)) / 100;
    int q = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        q = q % kQuestionCount + 1;
        state.PauseTiming();
        clearStripCache();
        state.ResumeTiming();
        bytes = renderQuizPicture(QuizPicture::questionStrip(q), ratio).sizeInBytes();
    }
    std::size_t model = 0;
    for (int n = 1; n <= kQuestionCount; ++n) {
        const ecg::StripModel m = buildQuestionStrip(n);
        model = std::max(model, m.waves.capacity() * sizeof(ecg::Wave) + m.beats.capacity() * sizeof(ecg::BeatInfo) +
                                    m.atrial.capacity() * sizeof(ecg::AtrialInfo));
    }
    state.counters["picture_kb"] = static_cast<double>(bytes) / 1024;
    state.counters["model_kb"] = static_cast<double>(model) / 1024;
}
BENCHMARK(BM_ShownQuestionMemory)->Arg(100)->Arg(200)->Iterations(50)->Unit(benchmark::kMillisecond);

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
