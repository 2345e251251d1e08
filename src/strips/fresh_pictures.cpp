#include "strips/fresh_pictures.h"

#include "strips/quiz_pictures.h"
#include "strips/strip_painter.h"

namespace {

// The quiz strips' baseline (quiz_pictures.cpp), so that a practice strip lies on the grid of the
// quiz's empty paper line for line.
constexpr double kBaseline = 62;

} // namespace

QSize freshStripSize() { return quizPictureSize(QuizPicture::grid()); }

QImage renderFreshStrip(const ecg::StripModel &model, qreal devicePixelRatio)
{
    return ecg::paintStrip(model, {freshStripSize(), kBaseline}, {StripBackground::Paper, StripMarking::None, false},
                           devicePixelRatio);
}

QImage renderFreshStrip(const fresh::FreshStrip &strip, qreal devicePixelRatio)
{
    return renderFreshStrip(fresh::buildStrip(strip), devicePixelRatio);
}

QPixmap freshStripPixmap(const fresh::FreshStrip &strip, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderFreshStrip(strip, devicePixelRatio));
}
