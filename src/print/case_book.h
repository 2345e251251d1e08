#pragma once

#include "common/case_count.h"

#include <QDate>
#include <QString>

#include <array>

class QPagedPaintDevice;

// The case book as a PDF on A4 portrait: a cover with the program's name and the date, the
// contents with page numbers, the classification chart, then each case on pages of its own: its
// title, its paper strip at the recorder's true scale (25 mm/s, 10 mm/mV, squares of 1 mm and
// 5 mm) after a 1 mV calibration pulse, the marked pictures its item buttons show, and its twelve
// texts under the buttons' captions in the screen's order; page numbers at the foot. Everything
// is drawn as vectors, the strips by the screens' own painter, with the fonts embedded.
//
// Needs a QGuiApplication (the offscreen platform will do) and the screens' font substitutions
// (installFontSubstitutions()). Call from the thread that made it.

// Where the book's parts begin, pages counted from 1 at the cover.
struct CaseBookContents {
    int chartPage = 0;
    std::array<int, kCaseCount> casePage{};
    int pageCount = 0;
};
CaseBookContents caseBookContents();

// Writes the book to `path` through a temporary file beside it, renamed to `path` once it is
// whole: a failure (no such folder, no right to write, a full disk) leaves nothing under that
// name and puts the reason into `reason`.
bool writeCaseBook(const QString &path, const QDate &date, QString *reason);

// Paints case `caseNumber`'s pages as the book gives them (its title, its paper strip at true scale
// with the calibration pulse, the marked pictures, its twelve texts) on `device`, a printer or a
// PDF writer, from its first page: laid out on the device's paper at the device's resolution,
// drawn from the paper's corner whatever margins the device keeps, and numbered from 1. The book
// itself is A4; on other paper the body keeps its width, centred, and the pages flow to the
// paper's foot. False when the device cannot be painted on (a printer that cannot start its job,
// a file that cannot be opened).
bool paintCasePages(QPagedPaintDevice &device, int caseNumber);
