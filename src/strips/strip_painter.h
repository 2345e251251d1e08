#pragma once

#include "base/colour_conversion.h"
#include "catalogue/case_pictures.h"
#include "rhythm/strip_model.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>

namespace ecg {

// The colours of the pictures: black trace; yellow monitor; recording paper with a red grid
// of 1 mm and 5 mm squares; markings in one blue that neither trace nor grid uses; printed
// names in grey.
namespace palette {
inline const QColor kTrace{0, 0, 0};
inline const QColor kMonitor = toQColor(colors::kMonitorYellow); // the cover's yellow
inline const QColor kPaper{255, 251, 245};
inline const QColor kMinorGrid{246, 196, 190};
inline const QColor kMajorGrid{226, 122, 114};
inline const QColor kMarking{20, 90, 235};
inline const QColor kLabel{112, 112, 112}; // printed names, such as the lead's
} // namespace palette

// Where the trace stands in one picture.
struct TraceLayout {
    QSize size;            // the picture's natural size in pixels
    double baseline = 0;   // y of the isoelectric line, in pixels from the picture's top
};

// The baseline of a strip's trace in a picture at Top 720: one place for the pictures of all
// the slots that show it, low enough for the arrows above the tallest wave, high enough for the
// deepest one, within the band that every slot shows.
double traceBaseline(const StripModel &strip, const CasePictures &pictures);

// Recording paper without a trace, its grid laid as under a trace whose baseline stands at
// `baseline` (pixels from the top): a major line on the baseline, lines every 1 mm and 5 mm.
QImage paintPaper(QSize size, double baseline, qreal devicePixelRatio);

// Paints one picture of a strip at the given device pixel ratio. The returned image has that
// ratio set and a size of layout.size × ratio device pixels.
QImage paintStrip(const StripModel &strip, const TraceLayout &layout, const PictureContent &content,
                  qreal devicePixelRatio);

// The same pictures as vectors, for printing: drawn with any painter in the picture's natural
// pixels (the painter's transform places and scales them), the grid as lines at their exact
// millimetres, the trace sampled `samplesPerPx` times a pixel.
//
// Paper over `area`, its grid from the area's left edge and with a major line on `baseline`.
void drawPaper(QPainter &painter, const QRectF &area, double baseline);
// A 1 mV calibration pulse of 0.2 s in the trace's ink, centred in a stretch of flat line that
// runs from `start` (on the baseline) for `width` pixels.
void drawCalibrationPulse(QPainter &painter, QPointF start, double width);
// One picture at (0, 0) to layout.size, clipped to it: its background (unless the caller has laid
// it already), the trace and its markings.
void drawStrip(QPainter &painter, const StripModel &strip, const TraceLayout &layout, const PictureContent &content,
               double samplesPerPx, bool background = true);

} // namespace ecg
