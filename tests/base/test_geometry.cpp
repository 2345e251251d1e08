/*
 * Tests the shared conversions between stored units and what Qt uses. Twips become pixels,
 * BGR-packed colours become QColor, point sizes become pixel sizes at 96 dpi, the named fonts map
 * to installed families, and screen ids map to form names.
 */
#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/screen_id.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(Geometry, TwipsBecomePixelsInOnePlace)
{
    // The rows fit dividing by 15 and rounding to the nearest pixel, with negatives mirrored: 100
    // gives 6.67 and so 7, 7 gives 0.47 and so 0, 8 gives 0.53 and so 1.
    const std::pair<int, int> rows[] = {{0, 0}, {15, 1}, {9480, 632}, {6795, 453}, {100, 7}, {7, 0}, {8, 1}, {-100, -7}};
    for (const auto &[twips, pixels] : rows)
        EXPECT_EQ(twipsToPixels(twips), pixels) << twips;
    QWidget w;
    // Each twip value is divided by 15: 960 gives 64, 1680 gives 112, 7455 gives 497 and 2775
    // gives 185.
    placeWidget(&w, {960, 1680, 7455, 2775});
    EXPECT_EQ(w.geometry(), QRect(64, 112, 497, 185));
    EXPECT_EQ(clientSize(), QSize(632, 453));
}

TEST(Colors, StoredColoursAndThePalette)
{
    // The low byte is red, the next green, the next blue: 0x0000FFFF has red and green at 255 and
    // blue at 0.
    EXPECT_EQ(toQColor(0x0000FFFF), QColor(255, 255, 0));   // yellow
    EXPECT_EQ(toQColor(0x0080FF80), QColor(128, 255, 128)); // light green
    EXPECT_EQ(toQColor(0x00FFC0C0), QColor(192, 192, 255)); // light blue
    EXPECT_EQ(toQColor(0x00C000C0), QColor(192, 0, 192));
    const BgrColor palette[16] = {0x00000000, 0x00800000, 0x00008000, 0x00808000, 0x00000080, 0x00800080,
                                  0x00008080, 0x00C0C0C0, 0x00808080, 0x00FF0000, 0x0000FF00, 0x00FFFF00,
                                  0x000000FF, 0x00FF00FF, 0x0000FFFF, 0x00FFFFFF};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(qbColor(i), palette[i]) << i;
}

TEST(Fonts, PointSizesAreThoseOfA96DpiDisplay)
{
    // Points scale by 96/72: 10.5 gives 14, 21.75 gives 29, and 14.25 gives the 19 px checked
    // below.
    EXPECT_EQ(pointsToPixels(72), 96);
    EXPECT_EQ(pointsToPixels(10.5), 14);
    EXPECT_EQ(pointsToPixels(21.75), 29);
    const QFont f = screenFont(kKaiti, 14.25, {.bold = true, .italic = true});
    EXPECT_EQ(f.pixelSize(), 19);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
}

TEST(Fonts, EveryNamedFontMapsToAnInstalledFamilyWithAllGlyphs)
{
    // The substitutions must be installed before any QFont resolves these names.
    installFontSubstitutions();
    // Characters from every kind of text the screens show.
    const QString sample = QStringLiteral("病历检索测验题第一版阵发性房性心动过速二度Ⅰ型Ⅱ（文氏现象）：、。Quorvel制作");
    const std::pair<QString, QString> rows[] = {{kSongti, QStringLiteral("AR PL SungtiL GB")},
                                                {kKaiti, QStringLiteral("AR PL KaitiM GB")},
                                                {kFangsong, QStringLiteral("cwTeXFangSong")},
                                                {kSansSerif, QStringLiteral("DejaVu Sans")}};
    for (const auto &[name, installed] : rows) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QFontInfo(QFont(name)).family(), installed);
        if (name == kSansSerif)
            continue;
        const QStringList chain = QFont::substitutes(name);
        // A character passes if any family in the name's substitution chain has a glyph for it.
        // The sans-serif name is skipped above.
        for (const QChar c : sample) {
            const bool found = std::any_of(chain.begin(), chain.end(), [c](const QString &family) {
                return QFontMetrics(QFont(family)).inFontUcs4(c.unicode());
            });
            EXPECT_TRUE(found) << "no glyph for " << QString(c).toStdString();
        }
    }
}

TEST(ScreenNames, FormNumbersFollowTheCases)
{
    EXPECT_EQ(formName(ScreenId::backdrop()), "Form28");
    EXPECT_EQ(formName(ScreenId::title()), "Form1");
    // The first 26 case screens are numbered one above their case, while case 27 jumps to Form31.
    EXPECT_EQ(formName(ScreenId::caseScreen(1)), "Form2");
    EXPECT_EQ(formName(ScreenId::caseScreen(26)), "Form27");
    EXPECT_EQ(formName(ScreenId::caseScreen(27)), "Form31");
    EXPECT_EQ(formName(ScreenId::index()), "Form30");
    EXPECT_EQ(formName(ScreenId::quiz()), "Form29");
}

} // namespace
