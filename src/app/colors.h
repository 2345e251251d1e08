#pragma once

#include <QColor>

#include <cstdint>

// Colours are written as the screens store them: 0x00BBGGRR.
using BgrColor = std::uint32_t;

QColor toQColor(BgrColor color);

// The classic 16-colour palette, index 0 (black) to 15 (white).
BgrColor qbColor(int index);
