#include "strips/quiz_pictures.h"

#include "base/colour_conversion.h"
#include "common/check.h"
#include "quizbank/question_bank.h"
#include "strips/picture_cache.h"
#include "strips/strip_painter.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <vector>

namespace {

constexpr int kQuizPictures = 2; // the picture cache's family of the quiz's pictures

constexpr QSize kStripSize{632, 107};
constexpr QSize kMarkSize{239, 183};
// One baseline for every question strip and the empty paper, so that their grids meet: low enough
// for the tallest R wave, high enough for the deepest S.
constexpr double kBaseline = 62;

// A stroke of a brush along the curve from `from` through the pull of `bend` to `to`: it
// starts at `startWidth`, swells to `middleWidth` and ends at `endWidth`, its edges wavering a
// little as a hand's would, with round ends.
struct BrushStroke {
    QPointF from;
    QPointF bend;
    QPointF to;
    double startWidth;
    double middleWidth;
    double endWidth;
};

void paintStroke(QPainter &p, const BrushStroke &s)
{
    constexpr int kSteps = 48;
    auto at = [&](double t) { return (1 - t) * (1 - t) * s.from + 2 * t * (1 - t) * s.bend + t * t * s.to; };
    auto width = [&](double t) {
        return t < 0.5 ? s.startWidth + (s.middleWidth - s.startWidth) * (t / 0.5)
                       : s.middleWidth + (s.endWidth - s.middleWidth) * ((t - 0.5) / 0.5);
    };
    std::vector<QPointF> left, right;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const QPointF d = at(std::min(1.0, t + 0.001)) - at(std::max(0.0, t - 0.001));
        const double length = std::hypot(d.x(), d.y());
        const QPointF normal(-d.y() / length, d.x() / length);
        const double half = width(t) / 2;
        const double waver = 0.6 * std::sin(t * 19.0 + s.from.x() * 0.1);
        left.push_back(at(t) + normal * (half + waver));
        right.push_back(at(t) - normal * (half - waver));
    }
    QPolygonF outline;
    for (const QPointF &q : left)
        outline << q;
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        outline << *it;
    p.drawPolygon(outline);
    p.drawEllipse(s.from, s.startWidth / 2, s.startWidth / 2);
    p.drawEllipse(s.to, s.endWidth / 2, s.endWidth / 2);
}

QImage paintMark(std::initializer_list<BrushStroke> strokes, BgrColor ink, qreal dpr)
{
    QImage image(static_cast<int>(std::ceil(kMarkSize.width() * dpr)),
                 static_cast<int>(std::ceil(kMarkSize.height() * dpr)), QImage::Format_RGB32);
    image.fill(toQColor(qbColor(7))); // light grey
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(ink));
    for (const BrushStroke &s : strokes)
        paintStroke(p, s);
    return image;
}

// A tick: a short stroke down to the bottom, then the long one up to the right, thinning out.
QImage paintTick(qreal dpr)
{
    return paintMark({{{36, 96}, {60, 116}, {90, 152}, 6, 12, 16},
                      {{90, 152}, {126, 78}, {210, 20}, 16, 10, 3}},
                     qbColor(12), dpr);
}

// A cross: two strokes, the second laid over the first.
QImage paintCross(qreal dpr)
{
    return paintMark({{{50, 26}, {112, 96}, {192, 160}, 5, 12, 8},
                      {{198, 30}, {124, 84}, {42, 158}, 4, 11, 7}},
                     qbColor(0), dpr);
}

QImage draw(QuizPicture picture, qreal dpr)
{
    switch (picture.kind) {
    case QuizPicture::Kind::Question:
        return ecg::paintStrip(buildQuestionStrip(picture.question), {kStripSize, kBaseline},
                               {StripBackground::Paper, StripMarking::None, false}, dpr);
    case QuizPicture::Kind::Grid: return ecg::paintPaper(kStripSize, kBaseline, dpr);
    case QuizPicture::Kind::Tick: return paintTick(dpr);
    case QuizPicture::Kind::Cross: return paintCross(dpr);
    }
    return {};
}

} // namespace

QSize quizPictureSize(QuizPicture picture)
{
    const bool mark = picture.kind == QuizPicture::Kind::Tick || picture.kind == QuizPicture::Kind::Cross;
    return mark ? kMarkSize : kStripSize;
}

QImage renderQuizPicture(QuizPicture picture, qreal devicePixelRatio)
{
    QUORVEL_CHECK(picture.kind != QuizPicture::Kind::Question ||
                  (picture.question >= 1 && picture.question <= kQuestionCount));
    const PictureKey key{kQuizPictures, static_cast<int>(picture.kind), picture.question, ratioKey(devicePixelRatio)};
    return cachedPicture(key, [&] { return draw(picture, devicePixelRatio); });
}

QPixmap quizPixmap(QuizPicture picture, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderQuizPicture(picture, devicePixelRatio));
}
