#include "strips/strip_painter.h"

#include "common/units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ecg {
namespace {

constexpr double kTraceWidth = 1.5;   // px at natural size
constexpr double kMarkingWidth = 1.3;
constexpr double kArrowRoom = 15;     // px kept free above the tallest wave for the arrows
constexpr double kBottomRoom = 6;
constexpr double kArrowLength = 12;
constexpr double kArrowGap = 3;       // between an arrow's tip and the trace
constexpr double kBracketDrop = 13;   // PR brackets: px below the baseline

struct Extent {
    double low;  // mV
    double high; // mV
};

Extent extentOver(const StripModel &strip, double from, double to)
{
    const int n = std::max(2, static_cast<int>((to - from) * 2000));
    std::vector<float> v(static_cast<std::size_t>(n));
    strip.sample(from, (to - from) / (n - 1), v);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi};
}

double visibleSeconds(QSize size) { return secondsAt(size.width()); }

class Painter {
public:
    Painter(QPainter &p, const StripModel &strip, const TraceLayout &layout, qreal dpr)
        : m_p(p), m_strip(strip), m_layout(layout), m_dpr(dpr)
    {
    }

    double y(double mv) const { return m_layout.baseline - mv * kPxPerMv; }
    double x(double t) const { return pxAt(t); }
    bool visible(double t) const { return t >= 0 && t <= visibleSeconds(m_layout.size); }

    // The signal from `from` to `to`, sampled at the middle of every device pixel column
    // (where each beat's peak lies, so the apexes are drawn exactly).
    void trace(double from, double to, const QColor &colour, double width, qreal dpr)
    {
        // one sample past each edge of the picture, so that the edge columns are fully inked
        const double first = std::ceil(std::max(pxAt(from), -1.0) * dpr - 0.5) + 0.5;
        const double last = std::floor(std::min(pxAt(to), m_layout.size.width() + 1.0) * dpr - 0.5) + 0.5;
        if (last < first)
            return;
        const int n = static_cast<int>(last - first) + 1;
        std::vector<float> v(static_cast<std::size_t>(n));
        const double dt = secondsAt(1 / dpr);
        m_strip.sample(secondsAt(first / dpr), dt, v);
        QPolygonF line;
        line.reserve(n);
        for (int i = 0; i < n; ++i)
            line << QPointF((first + i) / dpr, y(v[static_cast<std::size_t>(i)]));
        // Stroked in short overlapping pieces: Qt rasterises one long antialiased polyline
        // many times slower than the same line in pieces.
        // Flat ends: each piece runs two samples into the next, which covers the joint.
        QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
        constexpr int kPiece = 12;
        for (int i = 0; i + 1 < n; i += kPiece)
            m_p.drawPolyline(line.constData() + i, std::min(kPiece + 3, n - i));
    }

    void arrow(double px, double tipY, bool pointingDown)
    {
        const double dir = pointingDown ? 1 : -1;
        m_arrows.push_back({secondsAt(px), std::min(tipY, tipY - dir * kArrowLength),
                            std::max(tipY, tipY - dir * kArrowLength)});
        m_p.setPen(QPen(palette::kMarking, kMarkingWidth, Qt::SolidLine, Qt::FlatCap));
        m_p.drawLine(QPointF(px, tipY - dir * kArrowLength), QPointF(px, tipY - dir * 5));
        QPolygonF head;
        head << QPointF(px, tipY) << QPointF(px - 3.5, tipY - dir * 6) << QPointF(px + 3.5, tipY - dir * 6);
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(palette::kMarking);
        m_p.drawPolygon(head);
        m_p.setBrush(Qt::NoBrush);
    }

    // An arrow above the wave at time t (below it when the wave points down).
    void arrowAtWave(double t, double halfSpan, bool downward)
    {
        const Extent e = extentOver(m_strip, t - halfSpan, t + halfSpan);
        if (downward)
            arrow(x(t), y(e.low) + kArrowGap, false);
        else
            arrow(x(t), y(e.high) - kArrowGap, true);
    }

    // Arrows at the P waves, those hidden in a QRS or a T wave included. The F waves of flutter
    // get theirs in one even row below the sawtooth, so that their regular rhythm shows.
    void atrialArrows()
    {
        double flutterRow = -1;
        for (const AtrialInfo &a : m_strip.atrial)
            if (a.flutter && visible(a.apex) && !withinQrs(a.apex))
                flutterRow = std::max(flutterRow, y(extentOver(m_strip, a.apex - 0.015, a.apex + 0.015).low));
        for (const AtrialInfo &a : m_strip.atrial) {
            if (!visible(a.apex) || a.dissociated)
                continue;
            if (a.flutter)
                arrow(x(a.apex), flutterRow + kArrowGap, false);
            else
                arrowAtWave(a.apex, 0.015, a.amplitude < 0);
        }
    }

    void rArrows()
    {
        for (const BeatInfo &b : m_strip.beats) {
            if (!b.hasComplex)
                continue;
            // at the complex's highest point, the R wave (the r of a QS-shaped complex)
            std::array<float, 200> v{};
            const double dt = (b.qrsEnd - b.qrsOnset) / (v.size() - 1);
            m_strip.sample(b.qrsOnset, dt, v);
            const auto highest = std::max_element(v.begin(), v.end());
            const double best = b.qrsOnset + dt * static_cast<double>(highest - v.begin());
            if (visible(best))
                arrow(x(best), y(*highest) - kArrowGap, true);
        }
    }

    // The atrial waves, traced over outside the QRS complexes. A P wave that rides on a T wave
    // is marked as what it is, a hump added to the T: its own part is shaded between the T's
    // course and the trace, and the first of them is labelled "P+T" (or "P′+T"). One whose apex
    // lies within a QRS is lost in it and stays unmarked. The F waves are marked all along, the
    // QRS complexes left out.
    void atrialWaves()
    {
        bool labelled = false;
        for (const AtrialInfo &a : m_strip.atrial) {
            if ((!a.flutter && withinQrs(a.apex)) || a.dissociated)
                continue;
            if (!a.flutter && onTWave(a)) {
                shadeOnT(a);
                if (!labelled && visible(a.onset) && visible(a.end)) {
                    const bool ectopic = a.beat >= 0 && m_strip.beats[static_cast<std::size_t>(a.beat)].kind != 'N';
                    // under the hump, clear of the S waves beside it: above it the R waves stand close
                    const Extent e = extentOver(m_strip, a.onset - 0.15, a.end + 0.15);
                    labelBelow(ectopic ? QStringLiteral("P\u2032+T") : QStringLiteral("P+T"), x(a.apex),
                               std::max(y(e.low), m_layout.baseline) + 3, x(nextQrsOnset(a.apex)) - 3);
                    labelled = true;
                }
                continue;
            }
            double from = a.onset;
            for (const BeatInfo &b : m_strip.beats) { // the beats in time order
                if (!b.hasComplex || b.qrsEnd <= from || b.qrsOnset >= a.end)
                    continue;
                if (b.qrsOnset > from)
                    trace(from, b.qrsOnset, palette::kMarking, 2.0, m_dpr);
                from = b.qrsEnd;
            }
            if (from < a.end)
                trace(from, a.end, palette::kMarking, 2.0, m_dpr);
        }
    }

    void qrsComplexes()
    {
        for (const BeatInfo &b : m_strip.beats)
            if (b.hasComplex)
                trace(b.qrsOnset, b.qrsEnd, palette::kMarking, 2.0, m_dpr);
    }

    // A bracket from `from` to `to` at height `level`, its ends turned towards the trace.
    void bracket(double from, double to, double level, bool endsUp)
    {
        const double tick = endsUp ? -4 : 4;
        QPainterPath path;
        path.moveTo(x(from), level + tick);
        path.lineTo(x(from), level);
        path.lineTo(x(to), level);
        path.lineTo(x(to), level + tick);
        m_p.setPen(QPen(palette::kMarking, kMarkingWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        m_p.drawPath(path);
    }

    // From each conducted P wave to its QRS. Where the P waves are conducted to nothing
    // (complete block), from the P wave nearest before each QRS: the interval that keeps changing.
    void prIntervals()
    {
        for (const BeatInfo &b : m_strip.beats) {
            if (!b.hasComplex)
                continue;
            const AtrialInfo *p = nullptr;
            if (b.atrial >= 0) {
                p = &m_strip.atrial[static_cast<std::size_t>(b.atrial)];
            } else if (b.kind == 'E') {
                for (const AtrialInfo &a : m_strip.atrial)
                    if (a.beat < 0 && a.onset < b.qrsOnset - 0.06 && a.onset > b.qrsOnset - 0.7)
                        p = &a;
            }
            if (p && p->onset < b.qrsOnset && visible(p->onset) && visible(b.qrsOnset))
                bracket(p->onset, b.qrsOnset, m_layout.baseline + kBracketDrop, true);
        }
    }

    void emphasis()
    {
        for (const Emphasis &e : m_strip.emphasis) {
            switch (e.kind) {
            case EmphasisKind::Circle: {
                // around the complex and the arrow above it, clear of both
                const Extent ext = extentOver(m_strip, e.from, e.to);
                double top = y(ext.high) - 5, bottom = y(ext.low) + 5;
                for (const ArrowSpan &a : m_arrows)
                    if (a.t >= e.from && a.t <= e.to) {
                        top = std::min(top, a.top - 2);
                        bottom = std::max(bottom, a.bottom + 2);
                    }
                circleAround(x(e.from) - 3, x(e.to) + 3, top, bottom);
                break;
            }
            case EmphasisKind::Pause: {
                // within the stretch of flat line, touching neither wave beside it
                const double margin = 0.02;
                const double half = 15;
                m_p.setPen(QPen(palette::kMarking, kMarkingWidth));
                m_p.setBrush(Qt::NoBrush);
                m_p.drawEllipse(QRectF(QPointF(x(e.from + margin), m_layout.baseline - half),
                                       QPointF(x(e.to - margin), m_layout.baseline + half)));
                break;
            }
            case EmphasisKind::Interval: {
                const Extent ext = extentOver(m_strip, e.from, e.to);
                const double level = y(ext.low) + 7;
                bracket(e.from, e.to, level, true);
                label(QString::number(e.to - e.from, 'f', 2) + QStringLiteral(" s"), (x(e.from) + x(e.to)) / 2, level);
                break;
            }
            }
        }
    }

    // The lead, printed at the paper's top left as a recorder prints it, in a grey that tells
    // it from the trace.
    void leadName(const QString &name)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        m_p.setFont(font);
        const QFontMetricsF metrics(font);
        const QRectF box(3, 2, metrics.horizontalAdvance(name) + 4, metrics.height());
        m_p.fillRect(box, palette::kPaper);
        m_p.setPen(palette::kLabel);
        m_p.drawText(box, Qt::AlignCenter, name);
    }

private:
    // Whether an atrial wave stands on the T wave (or the ST segment) of a beat before it: the T
    // still runs under its apex, or, for an atrial P′, under its onset (the early P′ that opens a
    // run starts on the T and peaks as the T ends, notching its down-slope).
    bool onTWave(const AtrialInfo &a) const
    {
        const bool atrialPrime = a.beat >= 0 && m_strip.beats[static_cast<std::size_t>(a.beat)].kind == 'A';
        for (const BeatInfo &b : m_strip.beats)
            if (b.hasComplex && b.qrsEnd <= a.apex && b.tEnd > (atrialPrime ? a.onset : a.apex))
                return true;
        return false;
    }

    // The P wave's own part of a hump it makes on a T wave: between the trace and the course the
    // T wave would take without it. Every atrial shape is one smooth wave, so the wave is the
    // AtrialInfo's onset, apex, end and amplitude.
    void shadeOnT(const AtrialInfo &a)
    {
        const Wave p{a.apex, a.amplitude, a.apex - a.onset, a.end - a.apex, WaveProfile::Smooth};
        const int n = std::max(2, static_cast<int>(std::ceil(pxAt(a.end - a.onset) * m_dpr)) + 1);
        std::vector<float> v(static_cast<std::size_t>(n));
        const double dt = (a.end - a.onset) / (n - 1);
        m_strip.sample(a.onset, dt, v);
        QPolygonF area, under;
        for (int i = 0; i < n; ++i) {
            const double t = a.onset + i * dt;
            area << QPointF(x(t), y(v[static_cast<std::size_t>(i)]));
        }
        for (int i = n - 1; i >= 0; --i) {
            const double t = a.onset + i * dt;
            under << QPointF(x(t), y(v[static_cast<std::size_t>(i)] - p.value(t)));
        }
        QColor fill = palette::kMarking;
        fill.setAlphaF(0.85);
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(fill);
        QPolygonF outline = area;
        outline.append(under);
        m_p.drawPolygon(outline);
        m_p.setBrush(Qt::NoBrush);
        QPen dashed(palette::kMarking, 1.0, Qt::DashLine, Qt::FlatCap);
        dashed.setDashPattern({2, 2});
        m_p.setPen(dashed);
        m_p.drawPolyline(under);
        trace(a.onset, a.end, palette::kTrace, kTraceWidth, m_dpr);
    }

    double nextQrsOnset(double t) const
    {
        for (const BeatInfo &b : m_strip.beats)
            if (b.hasComplex && b.qrsOnset > t)
                return b.qrsOnset;
        return visibleSeconds(m_layout.size) + 1;
    }

    // A short label whose top edge stands at `top`, centred on `centreX` where it ends before
    // `rightLimit`.
    void labelBelow(const QString &text, double centreX, double top, double rightLimit)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        m_p.setFont(font);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text) + 2;
        const double left = std::min(centreX - width / 2, rightLimit - width);
        const QRectF box(left, top, width, metrics.height());
        m_p.fillRect(box, palette::kPaper);
        m_p.setPen(palette::kMarking);
        m_p.drawText(box, Qt::AlignCenter, text);
    }

    bool withinQrs(double t) const
    {
        for (const BeatInfo &b : m_strip.beats)
            if (b.hasComplex && t >= b.qrsOnset && t <= b.qrsEnd)
                return true;
        return false;
    }

    // An ellipse that holds the box [left, right] × [top, bottom] corners and all: an ellipse
    // inscribed in the box would cut through a tall R at one end or a deep T at the other.
    // Where the picture has no room for that, it keeps to the picture's edges.
    void circleAround(double left, double right, double top, double bottom)
    {
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        const double a = (right - left) / 2 * 1.3;
        double b = (bottom - top) / 2 * 1.25;
        b = std::min({b, cy - 1.0, m_layout.size.height() - 2.0 - cy});
        b = std::max(b, (bottom - top) / 2);
        m_p.setPen(QPen(palette::kMarking, kMarkingWidth));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawEllipse(QPointF(cx, cy), a, b);
    }

    // A measurement under its bracket, on a patch of clear paper so that the grid does not run
    // through the figures.
    void label(const QString &text, double centreX, double below)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        m_p.setFont(font);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text) + 4;
        const QRectF box(centreX - width / 2, below + 2, width, metrics.height());
        m_p.fillRect(box, palette::kPaper);
        m_p.setPen(palette::kMarking);
        m_p.drawText(box, Qt::AlignCenter, text);
    }

    struct ArrowSpan {
        double t;      // the wave it points at
        double top;    // px
        double bottom;
    };
    std::vector<ArrowSpan> m_arrows; // those drawn so far, for the circles to hold them
    QPainter &m_p;
    const StripModel &m_strip;
    const TraceLayout &m_layout;
    qreal m_dpr;
};

// The grid is laid in device pixels, each line on whole pixels, so that it stays crisp at
// every scale; major lines every 5 mm, one of them on the baseline.
void paintGrid(QImage &image, double baselineDevice, qreal dpr)
{
    QPainter p(&image);
    const double mm = kPxPerMm * dpr;
    const int w = image.width(), h = image.height();
    const int majorWidth = std::max(1, static_cast<int>(std::lround(dpr)));
    for (int pass = 0; pass < 2; ++pass) {
        const bool major = pass == 1;
        p.setPen(Qt::NoPen);
        p.setBrush(major ? palette::kMajorGrid : palette::kMinorGrid);
        const int width = major ? majorWidth : 1;
        for (int k = 0; k * mm < w; ++k) {
            if ((k % 5 == 0) != major)
                continue;
            p.drawRect(QRect(static_cast<int>(std::lround(k * mm)), 0, width, h));
        }
        const int below = static_cast<int>(std::ceil((h - baselineDevice) / mm));
        const int above = static_cast<int>(std::ceil(baselineDevice / mm));
        for (int k = -above; k <= below; ++k) {
            if ((((k % 5) + 5) % 5 == 0) != major)
                continue;
            const int row = static_cast<int>(std::lround(baselineDevice + k * mm));
            p.drawRect(QRect(0, row, w, width));
        }
    }
}

} // namespace

double traceBaseline(const StripModel &strip, const CasePictures &pictures)
{
    double bandTop = -1e9, bandBottom = 1e9, widest = 0;
    for (int s = 1; s <= pictures.slotCount; ++s) {
        const PictureSlot &slot = pictures.slot(s);
        const double offset = twipsToPx(slot.top - kStripTop);
        bandTop = std::max(bandTop, offset);
        bandBottom = std::min(bandBottom, offset + slot.height);
        widest = std::max(widest, static_cast<double>(slot.width));
    }
    const Extent e = extentOver(strip, 0, secondsAt(widest));
    const double highest = bandTop + kArrowRoom + e.high * kPxPerMv;
    const double lowest = bandBottom - kBottomRoom + e.low * kPxPerMv;
    if (highest >= lowest)
        return std::round(lowest);
    // the room to spare goes mostly below the trace, where the labels stand
    return std::round(highest + 0.4 * (lowest - highest));
}

namespace {

QImage blankPicture(QSize size, qreal dpr, const QColor &colour)
{
    QImage image(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)),
                 QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

QImage paintPaper(QSize size, double baseline, qreal devicePixelRatio)
{
    QImage image = blankPicture(size, devicePixelRatio, palette::kPaper);
    paintGrid(image, baseline * devicePixelRatio, devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

namespace {

// The trace and its markings over a background already laid, in the picture's natural pixels;
// the trace is sampled `dpr` times a pixel.
void paintMarkedTrace(QPainter &p, const StripModel &strip, const TraceLayout &layout, const PictureContent &content,
                      qreal dpr)
{
    p.setRenderHint(QPainter::Antialiasing);
    Painter painter(p, strip, layout, dpr);
    switch (content.marking) {
    case StripMarking::None: break;
    case StripMarking::AtrialArrows: painter.atrialArrows(); break;
    case StripMarking::RArrows: painter.rArrows(); break;
    case StripMarking::AtrialWaves: break; // drawn over the trace below
    case StripMarking::PrIntervals: painter.prIntervals(); break;
    case StripMarking::QrsComplexes: break;
    }
    if (content.highlights)
        painter.emphasis();
    painter.trace(-1, visibleSeconds(layout.size) + 1, palette::kTrace, kTraceWidth, dpr);
    if (content.marking == StripMarking::AtrialWaves)
        painter.atrialWaves();
    if (content.marking == StripMarking::QrsComplexes)
        painter.qrsComplexes();
    if (content.background == StripBackground::Paper && !strip.lead.empty())
        painter.leadName(QString::fromUtf8(strip.lead.data(), static_cast<qsizetype>(strip.lead.size())));
}

// Grid lines on paper, centred on their millimetres: the minor ones thin, the major ones heavier.
constexpr double kMinorLineMm = 0.1;
constexpr double kMajorLineMm = 0.25;

} // namespace

QImage paintStrip(const StripModel &strip, const TraceLayout &layout, const PictureContent &content,
                  qreal devicePixelRatio)
{
    const qreal dpr = devicePixelRatio;
    QImage image;
    if (content.background == StripBackground::Paper) {
        image = paintPaper(layout.size, layout.baseline, dpr);
    } else {
        image = blankPicture(layout.size, dpr, palette::kMonitor);
        image.setDevicePixelRatio(dpr);
    }
    QPainter p(&image);
    paintMarkedTrace(p, strip, layout, content, dpr);
    return image;
}

void drawPaper(QPainter &p, const QRectF &area, double baseline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, palette::kPaper);
    p.setBrush(Qt::NoBrush);
    const double right = area.right() + 1e-6, bottom = area.bottom() + 1e-6;
    for (int pass = 0; pass < 2; ++pass) {
        const bool major = pass == 1;
        QPen pen(major ? palette::kMajorGrid : palette::kMinorGrid, (major ? kMajorLineMm : kMinorLineMm) * kPxPerMm,
                 Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        QList<QLineF> lines;
        for (int k = 0; area.left() + k * kPxPerMm <= right; ++k)
            if ((k % 5 == 0) == major) {
                const double x = area.left() + k * kPxPerMm;
                lines << QLineF(x, area.top(), x, area.bottom());
            }
        const int above = static_cast<int>(std::floor((baseline - area.top()) / kPxPerMm + 1e-6));
        for (int k = -above; baseline + k * kPxPerMm <= bottom; ++k)
            if (((((k % 5) + 5) % 5) == 0) == major) {
                const double y = baseline + k * kPxPerMm;
                lines << QLineF(area.left(), y, area.right(), y);
            }
        p.drawLines(lines);
    }
    p.restore();
}

void drawCalibrationPulse(QPainter &p, QPointF start, double width)
{
    // flat for a quarter, the pulse of 0.2 s, flat to the end
    const double rise = start.x() + (width - pxAt(0.2)) / 2;
    const double top = start.y() - kPxPerMv;
    const QPointF points[] = {start, {rise, start.y()}, {rise, top}, {rise + pxAt(0.2), top},
                              {rise + pxAt(0.2), start.y()}, {start.x() + width, start.y()}};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette::kTrace, kTraceWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points, static_cast<int>(std::size(points)));
    p.restore();
}

void drawStrip(QPainter &p, const StripModel &strip, const TraceLayout &layout, const PictureContent &content,
               double samplesPerPx, bool background)
{
    p.save();
    const QRectF area(QPointF(0, 0), QSizeF(layout.size));
    p.setClipRect(area, Qt::IntersectClip);
    if (background && content.background == StripBackground::Paper)
        drawPaper(p, area, layout.baseline);
    else if (background)
        p.fillRect(area, palette::kMonitor);
    paintMarkedTrace(p, strip, layout, content, samplesPerPx);
    p.restore();
}

} // namespace ecg
