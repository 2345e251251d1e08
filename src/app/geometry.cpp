/*
 * Turns twip layouts into pixels by rounding each value, then places widgets and sizes the client
 * area with the results.
 */
#include "app/geometry.h"

#include <QWidget>

#include <cmath>

int twipsToPixels(int twips)
{
    // Rounds to the nearest pixel, halves away from zero: 22 twips gives 1.47, so 1; 23 gives
    // 1.53, so 2.
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect toPixels(const TwipRect &rect)
{
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width), twipsToPixels(rect.height)};
}

void placeWidget(QWidget *widget, const TwipRect &rect) { widget->setGeometry(toPixels(rect)); }

QSize clientSize() { return {twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips)}; }
