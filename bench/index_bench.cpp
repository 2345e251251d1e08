// The case index chart: building the screen (its first arrival) and drawing all of it once, with
// its 39 labels and 22 wide lines, at display scales 1 and 2. Run under Xvfb (DISPLAY set) for a
// real window system; without a display it uses the offscreen platform.
#include "base/navigator.h"
#include "index/case_index_screen.h"

#include <benchmark/benchmark.h>

#include <QPixmap>

namespace {

void BM_BuildIndexChart(benchmark::State &state)
{
    StillNavigator navigator;
    for (auto _ : state) {
        CaseIndexScreen index(navigator);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_BuildIndexChart)->Unit(benchmark::kMillisecond);

// The whole client area, as when the chart is uncovered.
void BM_PaintIndexChart(benchmark::State &state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    StillNavigator navigator;
    CaseIndexScreen index(navigator);
    QPixmap pixmap(index.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    index.render(&pixmap); // fonts loaded and glyphs cached, as after the first showing
    for (auto _ : state) {
        index.render(&pixmap);
        benchmark::DoNotOptimize(pixmap);
    }
}
BENCHMARK(BM_PaintIndexChart)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
