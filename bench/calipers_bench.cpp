// The calipers under a dragging mouse: one step of a drag in the logic alone (the leg moved, the
// reading and the label's place worked out), and the same step on a case screen's still picture
// with the calipers repainted, against a mouse that reports every few milliseconds. Run under Xvfb
// (DISPLAY set) for a real window system; without a display it uses the offscreen platform.
#include "calipers/caliper_overlay.h"
#include "cases/still_picture.h"
#include "strips/strip_pictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Case 2's paper strip, the label placed above its ink.
CaliperPaper caseTwoPaper()
{
    const StripId picture{2, 2};
    return {.pxPerSecond = kPxPerSecond,
            .startSeconds = 0,
            .width = 633,
            .height = 107,
            .traceTop = inkTopOf([picture] { return renderStrip(picture); }, kPxPerSecond)};
}

void BM_DragStep(benchmark::State &state)
{
    Calipers calipers(caseTwoPaper(), {[](std::string_view text) { return 6.0 * text.size(); }, 14});
    calipers.press(100.5, 90);
    double x = 100.5;
    for (auto _ : state) {
        x = x > 600 ? 110.5 : x + 1;
        calipers.move(x, 90);
        benchmark::DoNotOptimize(calipers.layout());
    }
}
BENCHMARK(BM_DragStep);

void BM_DragStepRepainted(benchmark::State &state)
{
    QWidget screen;
    screen.resize(632, 453);
    auto *still = new StillPicture({2, 2}, kStripTop, &screen);
    still->show();
    screen.show();
    QDeadlineTimer exposed(5000);
    while (!(screen.windowHandle() && screen.windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    CaliperOverlay *calipers = still->calipers();
    auto send = [calipers](QEvent::Type type, double x, Qt::MouseButtons held, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(x, 90), calipers->mapToGlobal(QPointF(x, 90)), button, held, Qt::NoModifier);
        QApplication::sendEvent(calipers, &event);
    };
    send(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    double x = 100;
    for (auto _ : state) {
        x = x > 600 ? 110 : x + 1;
        send(QEvent::MouseMove, x, Qt::LeftButton, Qt::NoButton);
        still->repaint();
    }
    send(QEvent::MouseButtonRelease, x, Qt::NoButton, Qt::LeftButton);
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_DragStepRepainted)->Unit(benchmark::kMicrosecond);

} // namespace
