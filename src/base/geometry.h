#pragma once

#include "common/units.h"

#include <QRect>
#include <QRectF>
#include <QSize>

class QWidget;

// Twips (common/units.h) on widgets: the place where layouts become pixels.

// The nearest whole pixel.
int twipsToPixels(int twips);
QRect toPixels(const TwipRect &rect);
// Exactly, for what is painted at fractional positions (the monitor's cover and bar).
QRectF toPixelsF(const TwipRect &rect);
// Places a widget from its twip rectangle (position within its parent, and size).
void placeWidget(QWidget *widget, const TwipRect &rect);

// Every screen's client area: 632 × 453 pixels.
QSize clientSize();
