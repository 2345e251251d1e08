#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Screen layouts are written in twips, as the screens were designed: 1440 twips to an inch,
// 15 twips to a pixel at 96 dots per inch. This is the one place where twips become pixels.
inline constexpr int kTwipsPerPixel = 15;

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

int twipsToPixels(int twips);
QRect toPixels(const TwipRect &rect);
// Places a widget from its twip rectangle (position within its parent, and size).
void placeWidget(QWidget *widget, const TwipRect &rect);

// Every screen's client area: 9480 × 6795 twips, 632 × 453 pixels.
inline constexpr int kClientWidthTwips = 9480;
inline constexpr int kClientHeightTwips = 6795;
// The screen's outer width with its frame (a 60-twip border on each side).
inline constexpr int kWindowWidthTwips = 9600;
QSize clientSize();
