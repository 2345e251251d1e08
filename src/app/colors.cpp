#include "app/colors.h"

#include <array>

QColor toQColor(BgrColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

BgrColor qbColor(int index)
{
    static constexpr std::array<BgrColor, 16> kPalette = {
        0x00000000, // 0 black
        0x00800000, // 1 dark blue
        0x00008000, // 2 green
        0x00808000, // 3 cyan
        0x00000080, // 4 dark red
        0x00800080, // 5 magenta
        0x00008080, // 6 brown
        0x00C0C0C0, // 7 light grey
        0x00808080, // 8 dark grey
        0x00FF0000, // 9 light blue
        0x0000FF00, // 10 light green
        0x00FFFF00, // 11 light cyan
        0x000000FF, // 12 light red
        0x00FF00FF, // 13 light magenta
        0x0000FFFF, // 14 yellow
        0x00FFFFFF, // 15 white
    };
    return kPalette[static_cast<std::size_t>(index & 15)];
}
