// The monitor at the display scale this test runs with (CTest runs it at 1, 1.5 and 2): the strip
// is drawn at the device's resolution, pixel for pixel, and where the cover and the erase bar
// meet it nothing of the window shows between them, at every step of the sweep.
#include "catalogue/case_catalogue.h"
#include "clock/qt_clock.h"
#include "monitor/monitor_panel.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "sweep/sweep_tables.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct MonitorCase {
    const char *name;
    StripId picture;
    const SweepConfig &(*config)();
    TwipRect strip;
};

const MonitorCase kMonitors[] = {
    {"Title", StripId::title(), []() -> const SweepConfig & { return titleSweep(); }, {0, 0, 9480, 1590}},
    {"Case1", {1, 1}, []() -> const SweepConfig & { return caseRecord(1).sweep(); }, {0, 720, 0, 0}},
    {"Case10", {10, 1}, []() -> const SweepConfig & { return caseRecord(10).sweep(); }, {0, 720, 0, 0}},
};

class MonitorScaleTest : public testing::TestWithParam<MonitorCase> {
protected:
    RecordingPlayer player;
    void SetUp() override { sound::setPlayer(&player); }
    void TearDown() override { sound::setPlayer(nullptr); }
};

// What the monitor may show where strip, cover or bar lies: the strip's own yellow with its black
// trace (and the dark yellows of their smoothed edges), the cover's and the bar's yellows. The
// window's green, or a mix of it, is a seam.
bool monitorColour(QColor c) { return c.blue() == 0 && c.red() == c.green(); }

TEST_P(MonitorScaleTest, StripSharpAndNoSeamWhereCoverAndBarMeetIt)
{
    const MonitorCase &m = GetParam();
    QWidget screen;
    screen.setFixedSize(clientSize());
    QPalette green = screen.palette();
    green.setColor(QPalette::Window, QColor(128, 255, 128));
    screen.setPalette(green);
    screen.setAutoFillBackground(true);
    TwipRect strip = m.strip;
    if (strip.width == 0) {
        strip.width = stripSize(m.picture).width() * kTwipsPerPixel;
        strip.height = stripSize(m.picture).height() * kTwipsPerPixel;
    }
    MonitorPanel panel(&screen, qtClock(), m.config(), m.picture, strip);
    screen.show();
    MonitorSweep &sweep = panel.sweep();
    sweep.halt(); // stepped by hand below

    MonitorView *view = panel.view();
    const qreal ratio = view->devicePixelRatioF();
    const QImage sharp = renderStrip(m.picture, ratio).convertToFormat(QImage::Format_RGB32);
    const QRectF stripPainted(view->stripRect().topLeft(), QSizeF(stripSize(m.picture))); // natural size
    const int top = static_cast<int>(std::ceil(stripPainted.top() * ratio));
    const int bottom = top + sharp.height();

    int checked = 0;
    for (int tick = 0; tick < 200 && checked < 12; ++tick) {
        if (tick % 17 == 0) {
            SCOPED_TRACE("cover at " + std::to_string(sweep.coverLeft()) + ", bar at " + std::to_string(sweep.barLeft()));
            const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Left of the cover and the bar only the strip shows.
            int clearTo = std::min<int>(shown.width(), sharp.width());
            if (sweep.coverVisible())
                clearTo = std::min(clearTo, static_cast<int>(view->coverRect().left() * ratio));
            if (sweep.barVisible())
                clearTo = std::min(clearTo, static_cast<int>(view->barRect().left() * ratio));
            // A pixel whose middle lies on strip, cover or bar shows the monitor's colours; one
            // well away from all three shows the window.
            std::vector<QRectF> parts;
            if (sweep.stripVisible())
                parts.push_back(stripPainted);
            if (sweep.coverVisible())
                parts.push_back(view->coverRect());
            if (sweep.barVisible())
                parts.push_back(view->barRect());
            const qreal margin = 1 / ratio;
            int seams = 0;
            int strays = 0;
            int blurred = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    const QPointF middle((x + 0.5) / ratio, (y + 0.5) / ratio);
                    const auto on = [&](qreal grow) {
                        return std::any_of(parts.begin(), parts.end(), [&](const QRectF &r) {
                            return r.adjusted(-grow, -grow, grow, grow).contains(middle);
                        });
                    };
                    if (on(0))
                        seams += !monitorColour(c);
                    else if (!on(margin))
                        strays += c != QColor(128, 255, 128);
                    if (x < clearTo && y >= top && y < bottom)
                        blurred += c != sharp.pixelColor(x, y - top);
                }
            }
            EXPECT_EQ(seams, 0) << "the window shows between strip, cover and bar";
            EXPECT_EQ(strays, 0) << "painted beside strip, cover and bar";
            EXPECT_EQ(blurred, 0) << "the uncovered strip is not the picture drawn for scale " << ratio;
            ++checked;
        }
        if (sweep.coverVisible())
            sweep.tickUncover();
        else
            sweep.tickSweep();
    }
    EXPECT_EQ(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(Monitors, MonitorScaleTest, testing::ValuesIn(kMonitors),
                         [](const testing::TestParamInfo<MonitorCase> &info) { return std::string(info.param.name); });

} // namespace
