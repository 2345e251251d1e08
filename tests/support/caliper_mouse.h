#pragma once

// The calipers handled as a student's mouse handles them: presses, moves and releases at the
// positions a real pointer reports at the display's scale, given to the widget that the window
// shows under the pointer, as Qt would deliver them.

#include "calipers/caliper_overlay.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace caliper_mouse {

// The widget a real pointer at `at` (in the overlay's coordinates) reaches: the one the window
// shows there, whatever stands in front of the calipers.
inline QWidget *receiverAt(const CaliperOverlay &overlay, QPointF at)
{
    QWidget *window = overlay.window();
    const QPointF inWindow = overlay.mapTo(window, at);
    return window->childAt(QPoint(static_cast<int>(std::floor(inWindow.x())), static_cast<int>(std::floor(inWindow.y()))));
}

// One mouse event at `at` (in the overlay's coordinates), given to `receiver`.
inline void send(const CaliperOverlay &overlay, QWidget *receiver, QEvent::Type type, QPointF at,
                 Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton)
{
    if (!receiver)
        return;
    const QPointF local = receiver->mapFrom(overlay.window(), overlay.mapTo(overlay.window(), at));
    QMouseEvent event(type, local, overlay.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// The same to the calipers themselves, wherever they lie.
inline void send(CaliperOverlay &overlay, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                 Qt::MouseButton button = Qt::NoButton)
{
    send(overlay, &overlay, type, at, held, button);
}

// Press at `from`, move in two steps, release at `to`, all to the widget the press reaches, as
// the window would deliver them.
inline void drag(CaliperOverlay &overlay, QPointF from, QPointF to)
{
    QWidget *receiver = receiverAt(overlay, from);
    send(overlay, receiver, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(overlay, receiver, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(overlay, receiver, QEvent::MouseMove, to, Qt::LeftButton);
    send(overlay, receiver, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::LeftButton);
}

// From the pixel that shows one time on the strip to the pixel that shows another, at height y.
inline void dragBetween(CaliperOverlay &overlay, double fromSeconds, double toSeconds, double y)
{
    drag(overlay, overlay.mousePointAt(fromSeconds, y), overlay.mousePointAt(toSeconds, y));
}

inline void click(CaliperOverlay &overlay, QPointF at)
{
    QWidget *receiver = receiverAt(overlay, at);
    send(overlay, receiver, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(overlay, receiver, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
}

// The teaching check of one strip picture: for every two successive QRS peaks in view (their
// times on the strip, in order), the legs set on the two peaks by mouse read the interval between
// them within 0.01 s. Returns one line for every pair that reads otherwise; `checked` counts the
// pairs tried. For the case strips and, in the same way, the quiz's strips. `tolerance` widens the
// 0.01 s where a strip's peaks fall anywhere between device pixels (see the quiz's check).
inline std::vector<std::string> readSuccessivePeaks(CaliperOverlay &overlay, std::span<const double> peaks,
                                                    int *checked = nullptr, double tolerance = 0.01)
{
    std::vector<std::string> misses;
    const CaliperPaper &paper = overlay.calipers().paper();
    const double y = paper.height - 4; // below the label, on the legs' feet
    auto inView = [&](double t) {
        const double x = paper.xAt(t);
        return x >= Calipers::kEdgeMargin && x <= paper.width - Calipers::kEdgeMargin;
    };
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        if (!inView(peaks[i - 1]) || !inView(peaks[i]))
            continue;
        overlay.clear(); // as a student starts afresh on each pair
        dragBetween(overlay, peaks[i - 1], peaks[i], y);
        const double interval = peaks[i] - peaks[i - 1];
        const Calipers &c = overlay.calipers();
        const double read = c.shown() ? c.reading().seconds() : -1;
        if (std::abs(read - interval) > tolerance + 1e-9) {
            std::ostringstream line;
            line << "peaks at " << peaks[i - 1] << " s and " << peaks[i] << " s, " << interval << " s apart, read as "
                 << read << " s";
            misses.push_back(line.str());
        }
        if (checked)
            ++*checked;
    }
    overlay.clear();
    return misses;
}

} // namespace caliper_mouse
