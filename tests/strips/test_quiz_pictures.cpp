// The quiz's pictures as the quiz screen gets them: their sizes, the strips lying exactly on the
// empty grid, the trace always within the picture, the tick and the cross, sharpness at a higher
// device pixel ratio, repeatability and the cache's budget.

#include "trace_reader.h"

#include "support/pixels.h"

#include "quizbank/question_bank.h"
#include "strips/quiz_pictures.h"
#include "strips/strip_pictures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <vector>

namespace {

// The black trace, its edges shaded into the paper included (where it runs off the picture only
// those may show).
bool darker(QRgb c, QRgb paper) { return qRed(c) + qGreen(c) + qBlue(c) < qRed(paper) + qGreen(paper) + qBlue(paper) - 30; }

// Where a paper strip prints its lead: the name at the top left, on plain paper.
const QRect kLeadBox(0, 0, 32, 20);

TEST(QuizPictures, HaveTheirSizesAtEveryRatio)
{
    for (int q = 1; q <= kQuestionCount; ++q)
        EXPECT_EQ(QSize(632, 107), renderQuizPicture(QuizPicture::questionStrip(q)).size()) << "question " << q;
    EXPECT_EQ(QSize(632, 107), renderQuizPicture(QuizPicture::grid()).size());
    EXPECT_EQ(QSize(239, 183), renderQuizPicture(QuizPicture::tick()).size());
    EXPECT_EQ(QSize(239, 183), renderQuizPicture(QuizPicture::cross()).size());
    for (const QuizPicture p : {QuizPicture::questionStrip(1), QuizPicture::grid(), QuizPicture::tick()}) {
        const QImage sharp = renderQuizPicture(p, 2.0);
        EXPECT_EQ(quizPictureSize(p) * 2, sharp.size());
        EXPECT_DOUBLE_EQ(2.0, sharp.devicePixelRatio());
    }
}

// A strip is the empty paper with a trace on it: wherever no ink lies near, its pixels are the
// grid's, so that the grid runs on where a strip is shown only in part over the empty paper.
// The trace is whole in every column and touches neither edge.
TEST(QuizPictures, StripsLieOnTheGridWithTheirTraceWithin)
{
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage grid = renderQuizPicture(QuizPicture::grid(), ratio).convertToFormat(QImage::Format_RGB32);
        for (int q = 1; q <= kQuestionCount; ++q) {
            SCOPED_TRACE(testing::Message() << "question " << q << " at ratio " << ratio);
            const QImage strip =
                renderQuizPicture(QuizPicture::questionStrip(q), ratio).convertToFormat(QImage::Format_RGB32);
            const int w = strip.width(), h = strip.height();
            const int reach = static_cast<int>(3 * ratio);
            std::vector<char> nearInk(static_cast<std::size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (darker(strip.pixel(x, y), grid.pixel(x, y)))
                        for (int dy = -reach; dy <= reach; ++dy)
                            for (int dx = -reach; dx <= reach; ++dx)
                                if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                                    nearInk[static_cast<std::size_t>((y + dy) * w + x + dx)] = 1;
            // The lead's name, where the strip prints one, stands on a patch of plain paper.
            const QRect leadBox = buildQuestionStrip(q).lead.empty() ? QRect() : kLeadBox;
            int off = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    off += !nearInk[static_cast<std::size_t>(y * w + x)] && strip.pixel(x, y) != grid.pixel(x, y) &&
                           !leadBox.contains(QPoint(x, y) / ratio);
            EXPECT_EQ(0, off) << "pixels off the grid away from the trace";
            const TraceReader trace(strip);
            for (int x = 0; x < trace.width(); ++x) {
                ASSERT_FALSE(trace.column(x).empty()) << "column " << x;
                ASSERT_GT(trace.column(x).top, 0) << "column " << x;
                ASSERT_LT(trace.column(x).bottom, h - 1) << "column " << x;
            }
        }
    }
}

// The bundle-branch questions draw their complexes in V1 and print "V1" as the case strips of
// the two blocks do, pixel for pixel; the strips in lead II print nothing there.
TEST(QuizPictures, StripsInV1PrintTheirLeadAsTheCaseStripsDo)
{
    const QImage caseStrip = renderStrip({24, 2}).convertToFormat(QImage::Format_RGB32);
    const QRect name(4, 3, 18, 12); // inside the name's patch of paper
    const QImage printed = caseStrip.copy(name);
    int grey = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            grey += qRed(printed.pixel(x, y)) < 200 && qAbs(qRed(printed.pixel(x, y)) - qBlue(printed.pixel(x, y))) < 12;
    ASSERT_GT(grey, 15) << "the case strip prints its lead";
    for (int q = 1; q <= kQuestionCount; ++q) {
        const QImage strip = renderQuizPicture(QuizPicture::questionStrip(q)).convertToFormat(QImage::Format_RGB32);
        const bool v1 = q == 34 || q == 37 || q == 43 || q == 44;
        EXPECT_EQ(v1, strip.copy(name) == printed) << "question " << q;
    }
}

TEST(QuizPictures, EmptyGridHasNoTraceAndTheStripsPaper)
{
    const QImage grid = renderQuizPicture(QuizPicture::grid()).convertToFormat(QImage::Format_RGB32);
    int reddish = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            ASSERT_FALSE(isInk(grid.pixel(x, y))) << x << ", " << y;
            reddish += qRed(grid.pixel(x, y)) > qGreen(grid.pixel(x, y)) + 40;
        }
    EXPECT_GT(reddish, grid.width() * grid.height() / 8) << "grid lines every millimetre";
}

// The mark's ink, by colour: the tick red, the cross black, both on light grey.
struct Ink {
    int count = 0;
    QRect bounds;
    QPoint lowest;  // the ink's lowest pixel
    QPoint highest; // its highest
};

Ink inkOf(const QImage &picture, const QColor &colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == colour) {
                if (ink.count++ == 0)
                    ink.highest = {x, y};
                ink.lowest = {x, y};
                ink.bounds |= QRect(x, y, 1, 1);
            }
    return ink;
}

TEST(QuizPictures, TickIsRedAndCrossBlackOnLightGrey)
{
    const QColor grey(192, 192, 192);
    for (const QuizPicture p : {QuizPicture::tick(), QuizPicture::cross()}) {
        const QImage image = renderQuizPicture(p);
        for (const QPoint corner : {QPoint(0, 0), QPoint(238, 0), QPoint(0, 182), QPoint(238, 182)})
            EXPECT_EQ(grey, QColor(image.pixel(corner)));
    }
    // a tick: its lowest point on the left, the long stroke rising to the top right
    const Ink tick = inkOf(renderQuizPicture(QuizPicture::tick()), QColor(255, 0, 0));
    EXPECT_GT(tick.count, 2000);
    EXPECT_LT(tick.lowest.x(), 120);
    EXPECT_GT(tick.highest.x(), 160);
    EXPECT_GT(tick.bounds.width(), 150);
    EXPECT_EQ(0, inkOf(renderQuizPicture(QuizPicture::tick()), QColor(0, 0, 0)).count);
    // a cross: two strokes reaching all four corners' quarters, crossing in the middle
    const QImage crossImage = renderQuizPicture(QuizPicture::cross());
    const Ink cross = inkOf(crossImage, QColor(0, 0, 0));
    EXPECT_GT(cross.count, 2000);
    EXPECT_EQ(0, inkOf(crossImage, QColor(255, 0, 0)).count);
    for (const QRect quarter : {QRect(0, 0, 80, 60), QRect(159, 0, 80, 60), QRect(0, 123, 80, 60), QRect(159, 123, 80, 60),
                                QRect(100, 70, 40, 40)}) {
        int inked = 0;
        for (int y = quarter.top(); y <= quarter.bottom(); ++y)
            for (int x = quarter.left(); x <= quarter.right(); ++x)
                inked += QColor(crossImage.pixel(x, y)) == QColor(0, 0, 0);
        EXPECT_GT(inked, 50) << "ink in " << quarter.x() << ", " << quarter.y();
    }
}

// At twice the pixels a mark is drawn anew, not enlarged: its edges are smooth at the device's
// own pixels rather than in 2 × 2 blocks.
TEST(QuizPictures, MarksAreDrawnAtTheDevicesResolution)
{
    const QImage sharp = renderQuizPicture(QuizPicture::tick(), 2.0);
    int edge = 0, blocky = 0;
    for (int y = 0; y + 1 < sharp.height(); y += 2)
        for (int x = 0; x + 1 < sharp.width(); x += 2) {
            const QRgb c = sharp.pixel(x, y);
            if (QColor(c) == QColor(192, 192, 192) || QColor(c) == QColor(255, 0, 0))
                continue; // not an edge
            ++edge;
            blocky += sharp.pixel(x + 1, y) == c && sharp.pixel(x, y + 1) == c && sharp.pixel(x + 1, y + 1) == c;
        }
    EXPECT_GT(edge, 100);
    EXPECT_LT(blocky, edge / 2) << "an enlarged picture is made of 2 × 2 blocks only";
}

TEST(QuizPictures, SameBuildSamePicturesByteForByte)
{
    std::vector<QImage> first;
    for (int q = 1; q <= kQuestionCount; ++q)
        first.push_back(renderQuizPicture(QuizPicture::questionStrip(q)));
    clearStripCache();
    for (int q = 1; q <= kQuestionCount; ++q)
        EXPECT_TRUE(sameBytes(first[static_cast<std::size_t>(q - 1)], renderQuizPicture(QuizPicture::questionStrip(q))))
            << "question " << q;
}

// Fifty strips at ratio 2 would take 54 MB; the cache keeps within its budget, and the strip
// just shown comes from it.
TEST(QuizPictures, StayWithinThePictureCachesBudget)
{
    clearStripCache();
    for (int q = 1; q <= kQuestionCount; ++q) {
        const QImage shown = renderQuizPicture(QuizPicture::questionStrip(q), 2.0);
        EXPECT_EQ(shown.cacheKey(), renderQuizPicture(QuizPicture::questionStrip(q), 2.0).cacheKey());
        EXPECT_LE(stripCacheBytes(), 16 * 1024 * 1024);
    }
    EXPECT_GT(stripCacheBytes(), 8 * 1024 * 1024) << "it keeps what it may";
}

} // namespace
