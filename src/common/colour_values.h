#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Colours are written as the screens store them: 0x00BBGGRR. They become Qt colours in one place,
// base/colour_conversion.h.
using BgrColor = std::uint32_t;

constexpr int redOf(BgrColor c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(BgrColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(BgrColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr BgrColor bgr(int red, int green, int blue)
{
    return static_cast<BgrColor>(red) | static_cast<BgrColor>(green) << 8 | static_cast<BgrColor>(blue) << 16;
}

// The classic 16-colour palette, index 0 (black) to 15 (white).
inline constexpr std::array<BgrColor, 16> kQbPalette = {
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
constexpr BgrColor qbColor(int index) { return kQbPalette[static_cast<std::size_t>(index & 15)]; }

// The screens' colours, as their tables give them.
namespace colors {
inline constexpr BgrColor kCaseGreen = 0x0080FF80;   // case screens, the case index, the answer box
inline constexpr BgrColor kTitleYellow = 0x0000FFFF; // the title screen and its captions' ground
inline constexpr BgrColor kQuizPink = 0x00FFC0C0;    // the quiz
inline constexpr BgrColor kBlue = 0x00FF0000;        // the answer text, the title's publisher lines
inline constexpr BgrColor kRed = 0x000000FF;         // the title
// The monitor's two yellows differ by one step: the strip and the cover that slides off it are
// RGB(254, 254, 0), the erase bar RGB(255, 255, 0).
inline constexpr BgrColor kMonitorYellow = bgr(254, 254, 0);
inline constexpr BgrColor kEraseBarYellow = bgr(255, 255, 0);
} // namespace colors
