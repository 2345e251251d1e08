#pragma once

#include <QFont>
#include <QString>

// The screens name four fonts: "宋体", "楷体_GB2312", "仿宋_GB2312" and "MS Sans Serif". They are
// mapped once, at start, to fonts from Debian packages, each followed by fallbacks that hold every
// glyph the program shows.
void installFontSubstitutions();

inline const QString kSongti = QStringLiteral("宋体");
inline const QString kKaiti = QStringLiteral("楷体_GB2312");
inline const QString kFangsong = QStringLiteral("仿宋_GB2312");
inline const QString kSansSerif = QStringLiteral("MS Sans Serif");

// Point sizes are those of a 96-dpi display; they become pixel sizes so that text keeps its
// proportion to the fixed layout whatever the display's dpi.
int pointsToPixels(double points);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
QFont screenFont(const QString &family, double points, FontStyle style = {});
