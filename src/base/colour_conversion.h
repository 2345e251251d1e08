#pragma once

#include "common/colour_values.h"

#include <QColor>

// The one place where the screens' 0x00BBGGRR colours become Qt colours.
inline QColor toQColor(BgrColor color) { return QColor(redOf(color), greenOf(color), blueOf(color)); }
