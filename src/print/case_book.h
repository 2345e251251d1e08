#pragma once

#include "common/case_count.h"

#include <QDate>
#include <QString>

#include <array>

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
