// The window icon: the 32-pixel picture as it has always been, and the larger sizes the desktop's
// icon theme gets, drawn by the same code with every cell of the grid a square of whole pixels.
#include "base/icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

// Comparisons are made in ARGB32 so images that differ only in stored format still compare equal.
QImage argb(const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Pairs an icon variant with the file name of its 32-pixel reference picture.
struct IconCase {
    IconVariant variant;
    const char *file;
};

class IconTest : public testing::TestWithParam<IconCase> {
protected:
    QImage reference() const
    {
        // The reference PNG is read from the directory named by QUORVEL_ICON_FIXTURES. A null
        // image means the file failed to load.
        const QImage image(QStringLiteral(QUORVEL_ICON_FIXTURES "/") + QString::fromLatin1(GetParam().file));
        EXPECT_FALSE(image.isNull()) << GetParam().file;
        return argb(image);
    }
};

TEST_P(IconTest, ThirtyTwoPixelsAreThePictureOfOld)
{
    EXPECT_EQ(argb(computerIconImage(GetParam().variant)), reference());
    EXPECT_EQ(argb(computerIconPixmap(GetParam().variant).toImage()), reference());
}

TEST_P(IconTest, EveryLargerSizeIsTheSamePictureInWholeSquares)
{
    const QImage small = reference();
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage big = argb(computerIconImage(GetParam().variant, size));
        ASSERT_EQ(big.size(), QSize(size, size));
        // Nearest-neighbour scaling of the 32-pixel reference gives every source pixel a square of
        // size/32 pixels, for example 2×2 at 64 and 8×8 at 256.
        EXPECT_EQ(big, small.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

TEST_P(IconTest, TheWindowIconHoldsTheSinglyAndDoublyScaledPictures)
{
    const QIcon icon = computerIcon(GetParam().variant);
    // The icon must hold exactly the 32 and 64 sizes, and its 64-pixel pixmap must match the image
    // drawn at 64.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{32, 32}, {64, 64}}));
    EXPECT_EQ(argb(icon.pixmap(64, 64).toImage()), argb(computerIconImage(GetParam().variant, 64)));
}

INSTANTIATE_TEST_SUITE_P(Variants, IconTest,
                         testing::Values(IconCase{IconVariant::Computer, "computer-32.png"},
                                         IconCase{IconVariant::ComputerWithTrace, "computer-with-trace-32.png"}),
                         [](const testing::TestParamInfo<IconCase> &info) {
                             // The parameter name generator gives each instance a readable test
                             // name taken from its variant.
                             return info.param.variant == IconVariant::Computer ? "Computer" : "ComputerWithTrace";
                         });

} // namespace
