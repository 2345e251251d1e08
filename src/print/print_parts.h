#pragma once

#include "print/page_layout.h"

#include <QFont>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;
struct PictureContent;
namespace ecg {
class StripModel;
}

// What the case book and the worksheets share: the PDF file written whole or not at all, the A4
// page at the writer's resolution, and a paper strip at true scale drawn by the strips' painter.
namespace print {

// A font of the printed pages; and their type in the Songti of the screens: titles, captions and
// body text.
QFont printFont(const QString &family, double points, bool bold = false);
QFont titleFont();
QFont captionFont();
QFont bodyFont();

// The book and the sheets are drawn at 1200 dots an inch; a printer draws at its own resolution.
inline constexpr DeviceScale kPdfScale{1200};

// A4 portrait without margins at kPdfScale, titled `title`.
void setUpA4(QPdfWriter &writer, const QString &title);

// Writes the PDF that `paint` draws on an A4 writer to `path` through a temporary file beside it,
// renamed to `path` once it is whole: a failure (no such folder, no right to write, a full disk)
// leaves nothing under that name and puts the reason into `reason`.
bool writePdfFile(const QString &path, const QString &title, const std::function<void(QPdfWriter &)> &paint,
                  QString *reason);

// The box of `seconds` of `model`'s trace as printed, with room for its highest and deepest waves.
StripBox paperStripOf(const ecg::StripModel &model, double seconds);

// The strip on paper at (leftMm, topMm) of a painter in device units of `scale`: the grid over the
// whole box, the calibration pulse, then the trace from the model's start, as vectors.
void drawPaperStrip(QPainter &painter, const DeviceScale &scale, const ecg::StripModel &model, const StripBox &box,
                    const PictureContent &content, double leftMm, double topMm);

} // namespace print
