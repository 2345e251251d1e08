/*
 * Shows one case still picture with calipers over it. The constructor sizes the widget to the
 * strip and places it at the slot's Top. paintEvent draws the picture only when it is needed, and
 * hideEvent drops it, so a hidden picture keeps no pixmap.
 */
#include "cases/still_picture.h"

#include "base/geometry.h"
#include "calipers/caliper_overlay.h"

#include <QPainter>

StillPicture::StillPicture(StripId picture, int top, QWidget *screen) : QWidget(screen), m_picture(picture)
{
    setObjectName(QStringLiteral("Image%1").arg(picture.slot));
    const QSize size = stripSize(picture);
    setGeometry(0, twipsToPixels(top), size.width(), size.height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_calipers = new CaliperOverlay(this, {.pxPerSecond = kPxPerSecond,
                                           .startSeconds = 0,
                                           .width = 0,
                                           .height = 0,
                                           .traceTop = inkTopOf([picture] { return renderStrip(picture); },
                                                                kPxPerSecond)});
    // Starts hidden; the case screen's showView shows only the still whose slot the view names.
    hide();
}

void StillPicture::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Drawn again on the first paint after each show, since hideEvent empties it, and whenever the
    // device pixel ratio changes.
    if (m_pixmap.isNull() || !qFuzzyCompare(m_pixmap.devicePixelRatio(), ratio))
        m_pixmap = stripPixmap(m_picture, ratio);
    QPainter(this).drawPixmap(0, 0, m_pixmap);
}

void StillPicture::hideEvent(QHideEvent *event)
{
    m_pixmap = QPixmap();
    QWidget::hideEvent(event);
}
