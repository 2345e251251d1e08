/*
 * Converts twip values and rectangles to pixels through twipsToPx, either rounded or exact, and
 * uses them to place widgets and size screens.
 */
#include "base/geometry.h"

#include <QWidget>

#include <cmath>

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twipsToPx(twips)));
}

QRect toPixels(const TwipRect &rect)
{
    // Each value is rounded on its own, so a right edge can differ by one pixel from the rounded
    // sum of left and width.
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width), twipsToPixels(rect.height)};
}

QRectF toPixelsF(const TwipRect &rect)
{
    return {twipsToPx(rect.left), twipsToPx(rect.top), twipsToPx(rect.width), twipsToPx(rect.height)};
}

void placeWidget(QWidget *widget, const TwipRect &rect) { widget->setGeometry(toPixels(rect)); }

QSize clientSize() { return {twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips)}; }
