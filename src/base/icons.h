#pragma once

#include "common/icon_variant.h"

#include <QIcon>
#include <QPixmap>

// The screens' window icon: a desktop computer, 32 × 32 in the 16-colour palette.

QPixmap computerIconPixmap(IconVariant variant);
QIcon computerIcon(IconVariant variant);
