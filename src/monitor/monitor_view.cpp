#include "monitor/monitor_view.h"

#include "base/colour_conversion.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The cover and the erase bar: plain yellow boxes of fixed widths.
constexpr int kCoverWidth = 9495;
constexpr int kBarWidth = 375;

} // namespace

MonitorView::MonitorView(const MonitorSweep &sweep, StripId picture, const TwipRect &strip, QWidget *parent)
    : QWidget(parent), m_sweep(sweep), m_picture(picture), m_strip(strip)
{
    const SweepConfig &c = sweep.config();
    m_topTwips = std::min({strip.top, c.coverTop, c.barTop});
    const int bottom = std::max({strip.top + strip.height, c.coverTop + c.coverHeight, c.barTop + c.barHeight});
    placeWidget(this, {0, m_topTwips, kClientWidthTwips, bottom - m_topTwips});
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRectF MonitorView::toLocal(int left, int top, int width, int height) const
{
    return toPixelsF({left, top - m_topTwips, width, height});
}

QRectF MonitorView::coverRect() const
{
    const SweepConfig &c = m_sweep.config();
    return toLocal(m_sweep.coverLeft(), c.coverTop, kCoverWidth, c.coverHeight);
}

QRectF MonitorView::barRect() const
{
    const SweepConfig &c = m_sweep.config();
    return toLocal(m_sweep.barLeft(), c.barTop, kBarWidth, c.barHeight);
}

QRectF MonitorView::stripRect() const { return toLocal(m_strip.left, m_strip.top, m_strip.width, m_strip.height); }

MonitorView::Part MonitorView::partAt(QPointF point) const
{
    if (m_sweep.barVisible() && barRect().contains(point))
        return Part::Bar;
    if (m_sweep.coverVisible() && coverRect().contains(point))
        return Part::Cover;
    if (m_sweep.stripVisible() && stripRect().contains(point))
        return Part::Strip;
    return Part::None;
}

const QPixmap &MonitorView::stripPixmap()
{
    const qreal ratio = devicePixelRatioF();
    if (m_pixmap.isNull() || !qFuzzyCompare(m_pixmap.devicePixelRatio(), ratio))
        m_pixmap = ::stripPixmap(m_picture, ratio);
    return m_pixmap;
}

void MonitorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_sweep.stripVisible())
        p.drawPixmap(stripRect().topLeft(), stripPixmap()); // shown at its natural size
    if (m_sweep.coverVisible())
        p.fillRect(coverRect(), toQColor(colors::kMonitorYellow));
    if (m_sweep.barVisible())
        p.fillRect(barRect(), toQColor(colors::kEraseBarYellow));
    m_paintedCover = m_sweep.coverLeft();
}

void MonitorView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? partAt(event->position()) : Part::None;
    if (m_pressed == Part::None)
        event->ignore();
}

void MonitorView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press on the strip, cover or bar and the release over the monitor. What was
    // pressed decides: the cover and the bar move on every tick, so by the release the point may
    // lie over another.
    const Part pressed = m_pressed;
    m_pressed = Part::None;
    if (event->button() != Qt::LeftButton || pressed == Part::None) {
        event->ignore();
        return;
    }
    if (rect().contains(event->position().toPoint()))
        emit clicked(pressed);
}
