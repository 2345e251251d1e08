#include "base/icons.h"

#include "base/colour_conversion.h"

#include <QPainter>

QImage computerIconImage(IconVariant variant, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Drawn on the 32 × 32 grid: each cell is size / 32 pixels, and a pen one cell wide stroked
    // through the middle of its cells covers exactly the cells it names.
    p.scale(size / 32.0, size / 32.0);
    p.translate(0.5, 0.5);
    const auto c = [](int index) {
        return QPen(toQColor(qbColor(index)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    };
    const auto fill = [](int index) { return QBrush(toQColor(qbColor(index))); };
    // Whole cells of the grid, for what is filled rather than stroked.
    const auto cells = [](int x, int y, int w, int h) { return QRectF(x - 0.5, y - 0.5, w, h); };

    // Monitor: light grey case with a dark outline and a shaded lower edge.
    p.setPen(c(0));
    p.setBrush(fill(7));
    p.drawRect(3, 1, 25, 20);
    p.setPen(c(8));
    p.drawLine(4, 20, 27, 20);
    p.drawLine(27, 2, 27, 20);
    p.setPen(c(15));
    p.drawLine(4, 2, 26, 2);
    p.drawLine(4, 2, 4, 19);

    // Screen.
    p.setPen(c(0));
    p.setBrush(variant == IconVariant::Computer ? fill(1) : fill(0));
    p.drawRect(6, 4, 19, 13);
    if (variant == IconVariant::Computer) {
        p.setPen(c(11));
        p.drawLine(8, 7, 14, 7);
        p.drawLine(8, 10, 20, 10);
        p.drawLine(8, 13, 17, 13);
    } else {
        // A small green trace with one beat on the screen, column by column: x, top, bottom.
        constexpr int trace[][3] = {{7, 12, 12},  {8, 12, 12},  {9, 12, 12},  {10, 12, 12}, {11, 12, 12},
                                    {12, 11, 11}, {13, 12, 12}, {14, 12, 12}, {15, 7, 12},  {16, 6, 14},
                                    {17, 13, 15}, {18, 12, 12}, {19, 12, 12}, {20, 12, 12}, {21, 12, 12},
                                    {22, 11, 11}, {23, 12, 12}, {24, 12, 12}};
        for (const auto &[x, top, bottom] : trace)
            p.fillRect(cells(x, top, 1, bottom - top + 1), fill(10));
    }
    p.fillRect(cells(24, 19, 1, 1), fill(10)); // power light

    // Stand and keyboard.
    p.setPen(c(0));
    p.setBrush(fill(8));
    p.drawRect(12, 22, 7, 2);
    p.setBrush(fill(7));
    p.drawRect(1, 25, 29, 5);
    p.setPen(c(8));
    for (int x = 3; x < 29; x += 3)
        p.drawLine(x, 27, x + 1, 27);
    p.drawLine(8, 29, 22, 29);
    return image;
}

QPixmap computerIconPixmap(IconVariant variant, int size) { return QPixmap::fromImage(computerIconImage(variant, size)); }

QIcon computerIcon(IconVariant variant)
{
    QIcon icon;
    for (const int size : {32, 64})
        icon.addPixmap(computerIconPixmap(variant, size));
    return icon;
}
