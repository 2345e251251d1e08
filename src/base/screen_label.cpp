/*
 * Sets up the screens' labels: the constructor fixes top-left alignment and an opaque ground,
 * setColours writes the ground and caption colours into the palette, and setSingleBorder turns on
 * a border that paintEvent draws.
 */
#include "base/screen_label.h"

#include "base/colour_conversion.h"

#include <QPainter>

ScreenLabel::ScreenLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

void ScreenLabel::setColours(BgrColor background, BgrColor text)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(background));
    pal.setColor(QPalette::WindowText, toQColor(text));
    setPalette(pal);
}

void ScreenLabel::setSingleBorder(bool on)
{
    m_border = on;
    const int margin = on ? 1 : 0;
    // A margin of 1 keeps the caption inside the border; update repaints because QLabel itself
    // never draws the border.
    setContentsMargins(margin, margin, margin, margin);
    update();
}

void ScreenLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_border)
        return;
    // One pixel of the box's own edge, whole pixels at every display scale.
    QPainter p(this);
    const QColor black = toQColor(qbColor(0));
    const int w = width();
    const int h = height();
    // Four one-pixel strips along the inside of the widget's rect.
    p.fillRect(0, 0, w, 1, black);
    p.fillRect(0, h - 1, w, 1, black);
    p.fillRect(0, 0, 1, h, black);
    p.fillRect(w - 1, 0, 1, h, black);
}
