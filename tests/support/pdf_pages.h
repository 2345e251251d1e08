#pragma once

// PDFs read back as a user would, with poppler-utils: pages rendered at 300 dpi, the text
// extracted, and the paper strips on a rendered page found and measured.

#include "support/pixels.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

inline constexpr double kPdfDpi = 300;
inline constexpr double kPdfPxPerMm = kPdfDpi / 25.4;

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

inline Outcome run(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline QString withoutSpace(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Page `number` (from 1) of `pdf` at 300 dpi, rendered beside it as `prefix`.png.
inline QImage renderPdfPage(const QString &pdf, int number, const QString &prefix)
{
    const Outcome r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPdfDpi), QStringLiteral("-f"),
                                                   QString::number(number), QStringLiteral("-l"), QString::number(number),
                                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The text of every page, in the order of drawing (a wrapped line's gaps would otherwise read as
// columns); a form feed ends each page.
inline QStringList pdfPageTexts(const QString &pdf)
{
    const Outcome r = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return r.out.split(QLatin1Char('\f'));
}

inline bool isPaper(QRgb c) { return qRed(c) >= 252 && std::abs(qGreen(c) - 251) <= 3 && std::abs(qBlue(c) - 245) <= 4; }
inline bool isGrid(QRgb c) { return qRed(c) > 150 && qRed(c) - qGreen(c) > 25 && qRed(c) - qBlue(c) > 25; }

// The centres of the runs of pixels that pass `test` along a line of the image.
template <typename At>
std::vector<double> runCentres(int from, int to, At at, bool (*test)(QRgb))
{
    std::vector<double> centres;
    int start = -1;
    for (int i = from; i <= to + 1; ++i) {
        const bool in = i <= to && test(at(i));
        if (in && start < 0)
            start = i;
        if (!in && start >= 0) {
            centres.push_back((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

// Evenly spaced lines: how many spaces lie between the first and the last (a line hidden under
// the trace leaves a gap of two), and the spacing, from the first to the last divided by their number.
struct Spacing {
    int spaces = 0;
    double size = 0;
};

inline Spacing spacing(const std::vector<double> &lines)
{
    std::vector<double> gaps;
    for (std::size_t i = 1; i < lines.size(); ++i)
        gaps.push_back(lines[i] - lines[i - 1]);
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double typical = sorted[sorted.size() / 2];
    Spacing s;
    for (double gap : gaps)
        s.spaces += static_cast<int>(std::lround(gap / typical));
    s.size = (lines.back() - lines.front()) / s.spaces;
    return s;
}

// The first paper strip on a page from row `fromY` down (the one at the head of a case's first
// page), in pixels.
struct StripOnPage {
    int left = 0, right = 0, top = 0, bottom = 0;
};

inline std::optional<StripOnPage> findStrip(const QImage &page, int fromY = 0)
{
    const int wide = static_cast<int>(150 * kPdfPxPerMm);
    for (int y = fromY; y < page.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        int count = 0, left = -1, right = -1;
        for (int x = 0; x < page.width(); ++x)
            if (isPaper(line[x])) {
                ++count;
                right = x;
                if (left < 0)
                    left = x;
            }
        if (count < wide)
            continue;
        StripOnPage s{left, right, y, y};
        const int middle = (left + right) / 2;
        while (s.bottom + 1 < page.height() && page.pixel(middle, s.bottom + 1) != qRgb(255, 255, 255))
            ++s.bottom;
        return s;
    }
    return std::nullopt;
}

// The grid of a strip: its small squares measured down the calibration stretch (before the pulse,
// where the flat trace hides only the baseline's line) and over the strip's whole length, half a
// square above its bottom edge, below the deepest wave. The rows' centres are given back.
struct StripGrid {
    std::vector<double> rows;
    Spacing down;
    Spacing along;
};

inline StripGrid measureGrid(const QImage &image, const StripOnPage &strip)
{
    StripGrid grid;
    const int column = strip.left + static_cast<int>(std::lround(1.5 * kPdfPxPerMm));
    grid.rows = runCentres(strip.top, strip.bottom, [&](int y) { return image.pixel(column, y); }, isGrid);
    if (grid.rows.size() < 2)
        return grid;
    grid.down = spacing(grid.rows);
    const int row = static_cast<int>(std::lround((grid.rows[grid.rows.size() - 1] + grid.rows[grid.rows.size() - 2]) / 2));
    grid.along = spacing(runCentres(strip.left, strip.right, [&](int x) { return image.pixel(x, row); }, isGrid));
    return grid;
}
