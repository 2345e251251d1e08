#pragma once

#include <QIcon>
#include <QPixmap>

// The screens' window icon: a desktop computer, 32 × 32 in the 16-colour palette.
// The sinus-rhythm cases (13 to 19) carry the second variant.
enum class IconVariant { Computer, ComputerWithTrace };

QPixmap computerIconPixmap(IconVariant variant);
QIcon computerIcon(IconVariant variant);
