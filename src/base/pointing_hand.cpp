/*
 * Builds the pointing-hand cursor from a 32 × 32 character picture held in the source. Each
 * character becomes one black, white or transparent pixel, and the whole picture is enlarged by a
 * whole-number scale for dense displays. A compile-time check keeps the picture square and the hot
 * spot on its outline. pointingHandCursor picks the scale from the device pixel ratio and scales
 * the hot spot with it.
 */
#include "base/pointing_hand.h"

#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// '#' black outline, '.' white fill, ' ' transparent. The fingertip is the middle of row 1.
constexpr std::array<std::string_view, kPointingHandSize> kHand = {
    "                                ", //  0
    "           ###                  ", //  1
    "          #...#                 ", //  2
    "          #...#                 ", //  3
    "          #...#                 ", //  4
    "          #...#                 ", //  5
    "          #...#                 ", //  6
    "          #...#                 ", //  7
    "          #...####              ", //  8
    "          #...#...###           ", //  9
    "          #...#...#..###        ", // 10
    "          #...#...#..#..##      ", // 11
    "    ##    #...#...#..#...#      ", // 12
    "   #..#   #...............#     ", // 13
    "   #...#  #...............#     ", // 14
    "    #...# #...............#     ", // 15
    "     #...##...............#     ", // 16
    "      #...................#     ", // 17
    "       #..................#     ", // 18
    "        #.................#     ", // 19
    "        #................#      ", // 20
    "         #...............#      ", // 21
    "          #.............#       ", // 22
    "          #.............#       ", // 23
    "           #...........#        ", // 24
    "           #...........#        ", // 25
    "           #############        ", // 26
    "                                ", // 27
    "                                ", // 28
    "                                ", // 29
    "                                ", // 30
    "                                ", // 31
};

// Runs only at compile time: a row of the wrong length, or a hot spot moved off the outline, stops
// the build. The array's type fixes the row count, and a missing row stays an empty view that
// fails the length check.
consteval bool handIsSquare()
{
    for (std::string_view row : kHand) {
        if (row.size() != kPointingHandSize)
            return false;
    }
    // Indexed as row, then column: the hot spot (12, 1) is row 1, column 12, the middle of the
    // three '#' at the fingertip.
    return kHand[kPointingHandHotSpot.y()][kPointingHandHotSpot.x()] == '#';
}
static_assert(handIsSquare(), "the hand is 32 × 32 with its outline under the hot spot");

} // namespace

QImage pointingHandImage(int scale)
{
    // A scale of zero or below would give an empty image, so it is raised to 1.
    scale = std::max(scale, 1);
    // Plain ARGB32, so the QRgb values written straight into the scan lines below are the stored
    // pixels; qRgb gives full alpha.
    QImage image(kPointingHandSize * scale, kPointingHandSize * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < kPointingHandSize; ++y) {
        for (int x = 0; x < kPointingHandSize; ++x) {
            const char c = kHand[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Transparent cells keep the fill made above.
            if (c == ' ')
                continue;
            const QRgb colour = c == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int dy = 0; dy < scale; ++dy) {
                // Each source pixel becomes a scale × scale block: at scale 2, pixel (12, 1) fills
                // columns 24–25 of rows 2–3.
                QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y * scale + dy));
                for (int dx = 0; dx < scale; ++dx)
                    line[x * scale + dx] = colour;
            }
        }
    }
    return image;
}

int pointingHandScale(qreal devicePixelRatio)
{
    // Example: a ratio of 1.25 rounds to 1, 1.5 and 2.0 round to 2, and a ratio of 0 or below
    // still gives 1.
    return std::max(1, static_cast<int>(std::lround(devicePixelRatio)));
}

QCursor pointingHandCursor(qreal devicePixelRatio)
{
    const int scale = pointingHandScale(devicePixelRatio);
    // At scale 2 the hot spot (12, 1) becomes (24, 2), the top-left pixel of the fingertip's
    // enlarged middle block.
    const QPoint hotSpot = kPointingHandHotSpot * scale;
    return QCursor(QPixmap::fromImage(pointingHandImage(scale)), hotSpot.x(), hotSpot.y());
}
