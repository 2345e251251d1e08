#include "print/print_parts.h"

#include "base/fonts.h"

#include "catalogue/case_pictures.h"
#include "rhythm/strip_model.h"
#include "strips/strip_painter.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace print {

QFont printFont(const QString &family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont titleFont() { return printFont(kSongti, 16, true); }
QFont captionFont() { return printFont(kSongti, 11, true); }
QFont bodyFont() { return printFont(kSongti, 10.5); }
namespace {

// Trace samples per pixel of the screen's pictures: one every 0.07 mm of paper.
constexpr double kSamplesPerPx = 4;

} // namespace

void setUpA4(QPdfWriter &writer, const QString &title)
{
    writer.setResolution(static_cast<int>(kPdfScale.dpi));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quorvel"));
}

bool writePdfFile(const QString &path, const QString &title, const std::function<void(QPdfWriter &)> &paint,
                  QString *reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // The writer paints into memory, and the file takes the whole at once: a write that falls
    // short (a full disk) is seen here, where the writer's own writes would not report it.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        setUpA4(writer, title);
        paint(writer);
    }
    const QByteArray &bytes = pdf.buffer();
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Qt's message for a failed write is "Unknown error"; the system's says what it was.
        *reason = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

StripBox paperStripOf(const ecg::StripModel &model, double seconds)
{
    std::vector<float> v(static_cast<std::size_t>(seconds * 1000));
    model.sample(0, seconds / static_cast<double>(v.size() - 1), v);
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return printedStrip(seconds, *low, *high);
}

void drawPaperStrip(QPainter &p, const DeviceScale &scale, const ecg::StripModel &model, const StripBox &box,
                    const PictureContent &content, double leftMm, double topMm)
{
    p.save();
    p.translate(scale.units(leftMm), scale.units(topMm));
    p.scale(scale.unitsPerPicturePixel(), scale.unitsPerPicturePixel());
    const double baseline = box.baselineMm * kPxPerMm;
    ecg::drawPaper(p, QRectF(0, 0, box.widthMm * kPxPerMm, box.heightMm * kPxPerMm), baseline);
    ecg::drawCalibrationPulse(p, QPointF(0, baseline), box.traceLeftMm * kPxPerMm);
    p.translate(box.traceLeftMm * kPxPerMm, 0);
    const QSize size(static_cast<int>(std::ceil(box.traceWidthMm * kPxPerMm)),
                     static_cast<int>(std::ceil(box.heightMm * kPxPerMm)));
    ecg::drawStrip(p, model, {size, baseline}, content, kSamplesPerPx, false);
    p.restore();
}

} // namespace print
