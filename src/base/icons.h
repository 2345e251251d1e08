#pragma once

#include "common/icon_variant.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The screens' window icon: a desktop computer, pixel art on a 32 × 32 grid in the 16-colour
// palette. At a larger size every cell of the grid becomes a square of size / 32 pixels (whole
// pixels when the size is a multiple of 32), so the same picture serves the window and the
// desktop's icon theme.

QImage computerIconImage(IconVariant variant, int size = 32);
QPixmap computerIconPixmap(IconVariant variant, int size = 32);
// The window icon, with the 32 and 64 pixel pictures for ordinary and doubled displays.
QIcon computerIcon(IconVariant variant);
