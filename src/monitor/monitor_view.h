#pragma once

#include "base/geometry.h"
#include "sweep/monitor_sweep.h"
#include "strips/strip_pictures.h"

#include <QPixmap>
#include <QWidget>

// The monitor as the screen shows it: the strip picture with the yellow cover and the erase bar in
// front of it, drawn in one widget at the positions the sweep holds. One widget keeps the three
// free of seams at fractional display scales; clicks on its parts are told apart by position.
class MonitorView : public QWidget {
    Q_OBJECT
public:
    enum class Part { None, Strip, Cover, Bar };

    // `strip` is where the strip picture lies on the screen, in twips; the picture is drawn at its
    // natural size from the rectangle's top left. The cover and the bar take their tops and heights from the sweep's constants.
    MonitorView(const MonitorSweep &sweep, StripId picture, const TwipRect &strip, QWidget *parent);

    // Which of strip, cover and bar is in front at a point of this widget.
    Part partAt(QPointF point) const;
    // The geometry in this widget's pixels, for the tests.
    QRectF coverRect() const;
    QRectF barRect() const;
    QRectF stripRect() const;
    // The cover position the last paint showed, in twips (-1 before the first paint).
    int paintedCoverLeft() const { return m_paintedCover; }

signals:
    void clicked(MonitorView::Part part);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF toLocal(int left, int top, int width, int height) const;
    const QPixmap &stripPixmap();

    const MonitorSweep &m_sweep;
    StripId m_picture;
    TwipRect m_strip;
    int m_topTwips = 0; // the widget's top on the screen
    QPixmap m_pixmap;
    Part m_pressed = Part::None;
    int m_paintedCover = -1;
};
