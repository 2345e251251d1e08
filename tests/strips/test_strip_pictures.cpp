// The pictures as the screens get them: sizes, shared slots, the trace's place in every
// slot, sharpness at a higher device pixel ratio, repeatability and the cache's budget.

#include "catalogue/case_catalogue.h"
#include "trace_reader.h"

#include "support/pixels.h"

#include "catalogue/case_pictures.h"
#include "rhythm/rhythms.h"
#include "rhythm/strip_model.h"
#include "sweep/sweep_tables.h"
#include "strips/strip_pictures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>

namespace {

TEST(StripPictures, EverySlotHasItsSizeAndSharedSlotsOnePicture)
{
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &p = caseRecord(n).pictures();
        for (int s = 1; s <= p.slotCount; ++s) {
            SCOPED_TRACE(testing::Message() << "case " << n << " slot " << s);
            const QImage image = renderStrip({n, s});
            EXPECT_EQ(image.size(), QSize(p.slot(s).width, p.slot(s).height));
            EXPECT_EQ(stripSize({n, s}), image.size());
            const int shown = p.pictureSlot(s);
            if (shown != s) {
                EXPECT_TRUE(sameBytes(image, renderStrip({n, shown})));
                continue;
            }
            // pictures of their own differ from every other of the case: each shows its markings
            for (int t = 1; t < s; ++t) {
                if (p.pictureSlot(t) == t && p.slot(t).height == p.slot(s).height && p.slot(t).width == p.slot(s).width) {
                    EXPECT_FALSE(sameBytes(image, renderStrip({n, t}))) << "same as slot " << t;
                }
            }
        }
    }
    EXPECT_EQ(stripSize(StripId::title()), QSize(632, 106));
    EXPECT_TRUE(sameBytes(renderStrip(StripId::title()), renderStrip({kTitleStripCase, 1})));
}

TEST(StripPictures, MonitorIsYellowAndPaperIsRuled)
{
    const QImage monitor = renderStrip({16, 1});
    EXPECT_EQ(monitor.pixelColor(0, 0), QColor(254, 254, 0));
    const QImage paper = renderStrip({16, 2});
    int reddish = 0;
    for (int x = 0; x < paper.width(); ++x) {
        const QColor c = paper.pixelColor(x, 2);
        reddish += c.red() > c.green() + 40;
    }
    EXPECT_GT(reddish, paper.width() / 8) << "grid lines every millimetre";
}

// A slot at Top 600 stands 8 px higher on the screen, so its trace is drawn 8 px lower:
// on the screen the trace stays where it was. Nothing of the trace touches a picture's edge.
TEST(StripPictures, TraceStandsInOnePlaceOnTheScreenAndIsNeverClipped)
{
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &p = caseRecord(n).pictures();
        const double reference = TraceReader(renderStrip({n, 2})).baseline();
        for (int s = 1; s <= p.slotCount; ++s) {
            if (p.pictureSlot(s) != s)
                continue;
            SCOPED_TRACE(testing::Message() << "case " << n << " slot " << s);
            const QImage image = renderStrip({n, s});
            const TraceReader trace(image);
            // where waves are traced over in blue, the black trace shows gaps
            const StripMarking marking = p.content(s).marking;
            const bool overdrawn = marking == StripMarking::AtrialWaves || marking == StripMarking::QrsComplexes;
            const double lowered = p.slot(s).top == 600 ? 8 : 0;
            if (!overdrawn) {
                EXPECT_NEAR(trace.baseline(), reference + lowered, 0.5);
            }
            for (int x = 0; x < trace.width(); ++x) {
                if (overdrawn && trace.column(x).empty())
                    continue;
                ASSERT_FALSE(trace.column(x).empty()) << "column " << x;
                ASSERT_GT(trace.column(x).top, 0) << "column " << x;
                ASSERT_LT(trace.column(x).bottom, image.height() - 1) << "column " << x;
            }
        }
    }
}

// The picture that marks the P waves (or the F waves) traces them and nothing else: no QRS
// complex is coloured with them, in flutter neither, where the sawtooth runs into every QRS.
TEST(StripPictures, PWavePicturesLeaveTheQrsComplexesUnmarked)
{
    for (int n = 1; n <= 27; ++n) {
        const CasePictures &p = caseRecord(n).pictures();
        const int slot = p.pictureSlot(5);
        if (p.content(slot).marking != StripMarking::AtrialWaves)
            continue;
        SCOPED_TRACE(testing::Message() << "case " << n);
        const QImage marked = renderStrip({n, slot}).convertToFormat(QImage::Format_RGB32);
        for (const Complex &c : TraceReader(renderStrip({n, 2})).complexes()) {
            int blue = 0;
            for (int x = c.peak - 1; x <= c.peak + 1; ++x)
                for (int y = 0; y < marked.height() && x >= 0 && x < marked.width(); ++y) {
                    const QRgb px = marked.pixel(x, y);
                    blue += qBlue(px) > 150 && qBlue(px) - qRed(px) > 80;
                }
            EXPECT_EQ(blue, 0) << "the QRS peaking at column " << c.peak;
        }
    }
}

// Grey print: neither the black trace, the red grid nor the blue markings.
int greyPixels(const QImage &picture, const QRect &area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int grey = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            grey += qRed(c) < 200 && std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12 &&
                    qRed(c) > 60;
        }
    return grey;
}

// The bundle-branch blocks are drawn in V1: their paper strips say so at the top left, as a
// recorder prints the lead; the monitor strip and the lead-II strips carry no name.
TEST(StripPictures, PaperStripsInV1PrintTheirLead)
{
    const QRect corner(0, 0, 30, 16);
    for (const int n : {24, 25}) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        EXPECT_GT(greyPixels(renderStrip({n, 2}), corner), 15);
        EXPECT_GT(greyPixels(renderStrip({n, 4}), corner), 15) << "the taller picture too";
        EXPECT_EQ(greyPixels(renderStrip({n, 1}), corner), 0);
    }
    EXPECT_EQ(greyPixels(renderStrip({16, 2}), corner), 0);
}

// A P wave that stands on a T wave is shaded as a hump added to it and named once, under the
// trace ("P′+T"); on a strip whose P waves stand clear, nothing is written under it.
TEST(StripPictures, PWaveOnATWaveIsNamedUnderTheTrace)
{
    auto blueBelow = [](int caseNumber) {
        const QImage image = renderStrip({caseNumber, 5}).convertToFormat(QImage::Format_RGB32);
        const int from = static_cast<int>(TraceReader(renderStrip({caseNumber, 2})).baseline()) + 12;
        int blue = 0;
        for (int y = from; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                blue += qBlue(c) > 150 && qBlue(c) - qRed(c) > 80;
            }
        return blue;
    };
    EXPECT_GT(blueBelow(1), 10) << "paroxysmal atrial tachycardia: P′ on the T waves";
    EXPECT_EQ(blueBelow(16), 0);
}

TEST(StripPictures, SameSeedSamePicturesByteForByte)
{
    const QImage first = renderStrip({4, 2});
    clearStripCache();
    EXPECT_TRUE(sameBytes(first, renderStrip({4, 2})));

    const SweepConfig &sweep = caseRecord(4).sweep();
    const std::vector<int> uncoverMarks = markPositions(sweep.uncoverMarks);
    const std::vector<int> sweepMarks = markPositions(sweep.sweepMarks);
    const ecg::MarkLists marks{uncoverMarks, sweepMarks};
    const ecg::StripModel a = ecg::buildStrip(caseRecord(4).trace.row(), marks, 7);
    const ecg::StripModel b = ecg::buildStrip(caseRecord(4).trace.row(), marks, 7);
    const ecg::StripModel c = ecg::buildStrip(caseRecord(4).trace.row(), marks, 8);
    std::vector<float> va(3000), vb(3000), vc(3000);
    a.sample(0, 0.002, va);
    b.sample(0, 0.002, vb);
    c.sample(0, 0.002, vc);
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc) << "the seed varies the fibrillation waves";
}

// At twice the pixels the picture is drawn anew, not enlarged: its peaks stand at twice the
// columns, and its edges are smooth at the device's own pixels rather than in 2 × 2 blocks.
TEST(StripPictures, HigherPixelRatioDrawsAtTheDevicesResolution)
{
    const QImage natural = renderStrip({16, 1}, 1.0);
    const QImage sharp = renderStrip({16, 1}, 2.0);
    EXPECT_EQ(sharp.size(), natural.size() * 2);
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    const std::vector<Complex> one = TraceReader(natural).complexes();
    const std::vector<Complex> two = TraceReader(sharp).complexes();
    ASSERT_EQ(one.size(), two.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        EXPECT_NEAR(two[i].peak, 2 * one[i].peak + 0.5, 1.5);
    int inked = 0, blocky = 0;
    for (int y = 0; y + 1 < sharp.height(); y += 2)
        for (int x = 0; x + 1 < sharp.width(); x += 2) {
            const QRgb c = sharp.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200)
                continue; // yellow background
            ++inked;
            blocky += sharp.pixel(x + 1, y) == c && sharp.pixel(x, y + 1) == c && sharp.pixel(x + 1, y + 1) == c;
        }
    EXPECT_LT(blocky, inked / 2) << "an enlarged picture is made of 2 × 2 blocks only";
}

TEST(StripPictures, CacheStaysWithinItsBudget)
{
    clearStripCache();
    setStripCacheBudget(2 * 1024 * 1024);
    const QImage first = renderStrip({1, 2}, 2.0);
    EXPECT_EQ(renderStrip({1, 2}, 2.0).cacheKey(), first.cacheKey()) << "served from the cache";
    for (int n = 1; n <= 27; ++n)
        renderStrip({n, 2}, 2.0);
    EXPECT_LE(stripCacheBytes(), 2 * 1024 * 1024);
    EXPECT_GT(stripCacheBytes(), 0);
    setStripCacheBudget(16 * 1024 * 1024);
}

} // namespace
