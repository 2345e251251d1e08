#include "base/icons.h"

#include "base/colors.h"

#include <QPainter>

QPixmap computerIconPixmap(IconVariant variant)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const auto c = [](int index) { return toQColor(qbColor(index)); };

    // Monitor: light grey case with a dark outline and a shaded lower edge.
    p.setPen(c(0));
    p.setBrush(c(7));
    p.drawRect(3, 1, 25, 20);
    p.setPen(c(8));
    p.drawLine(4, 20, 27, 20);
    p.drawLine(27, 2, 27, 20);
    p.setPen(c(15));
    p.drawLine(4, 2, 26, 2);
    p.drawLine(4, 2, 4, 19);

    // Screen.
    p.setPen(c(0));
    p.setBrush(variant == IconVariant::Computer ? c(1) : c(0));
    p.drawRect(6, 4, 19, 13);
    if (variant == IconVariant::Computer) {
        p.setPen(c(11));
        p.drawLine(8, 7, 14, 7);
        p.drawLine(8, 10, 20, 10);
        p.drawLine(8, 13, 17, 13);
    } else {
        // A small green trace with one beat on the screen.
        p.setPen(c(10));
        const QPoint trace[] = {{7, 12}, {11, 12}, {12, 11}, {13, 12}, {15, 12}, {16, 6},
                                {17, 15}, {18, 12}, {21, 12}, {22, 11}, {23, 12}, {24, 12}};
        p.drawPolyline(trace, static_cast<int>(std::size(trace)));
    }
    p.setPen(c(10));
    p.drawPoint(24, 19); // power light

    // Stand and keyboard.
    p.setPen(c(0));
    p.setBrush(c(8));
    p.drawRect(12, 22, 7, 2);
    p.setBrush(c(7));
    p.drawRect(1, 25, 29, 5);
    p.setPen(c(8));
    for (int x = 3; x < 29; x += 3)
        p.drawLine(x, 27, x + 1, 27);
    p.drawLine(8, 29, 22, 29);
    return pixmap;
}

QIcon computerIcon(IconVariant variant) { return QIcon(computerIconPixmap(variant)); }
