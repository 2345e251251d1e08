/*
 * Maps the four family names the screens ask for onto installed families through Qt's substitution
 * table, and builds fonts sized in pixels from a point size at 96 pixels per inch. Substitutions
 * apply when a font naming one of those families is matched, so screenFont only needs to name the
 * family.
 */
#include "base/fonts.h"

#include <QStringList>

#include <cmath>

void installFontSubstitutions()
{
    // Families from fonts-arphic-gbsn00lp, fonts-arphic-gkai00mp, fonts-cwtex-fs, fonts-wqy-microhei
    // and fonts-dejavu-core. cwTeX FangSong lacks many simplified characters, so the Song face
    // stands behind it.
    const QString song = QStringLiteral("AR PL SungtiL GB");
    const QString kai = QStringLiteral("AR PL KaitiM GB");
    const QString fang = QStringLiteral("cwTeXFangSong");
    const QString hei = QStringLiteral("WenQuanYi Micro Hei");
    const QString sans = QStringLiteral("DejaVu Sans");
    // Qt tries the substitutes in list order, so the Hei face is the last fallback behind every
    // named family.
    QFont::insertSubstitutions(kSongti, QStringList() << song << hei);
    QFont::insertSubstitutions(kKaiti, QStringList() << kai << song << hei);
    QFont::insertSubstitutions(kFangsong, QStringList() << fang << song << hei);
    QFont::insertSubstitutions(kSansSerif, QStringList() << sans << hei);
}

// Example: 14.25 pt × 96 / 72 = 19 pixels exactly; 10 pt gives 13.33, rounded to 13.
int pointsToPixels(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont screenFont(const QString &family, double points, FontStyle style)
{
    QFont font(family);
    font.setPixelSize(pointsToPixels(points));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}
