#pragma once

#include "print/worksheet_plan.h"

#include <QString>

#include <cstdint>
#include <vector>

// A worksheet as a PDF on A4 portrait: fresh practice strips two to a page at the recorder's true
// scale (25 mm/s, 10 mm/mV), each numbered, after a 1 mV calibration pulse, the bedside line above
// an arrest strip, lines under each for the rates, the intervals and the diagnosis; then the
// answer key: each strip's rhythm, its rates and the criterion that decides, as practice gives
// them. The header names the seed, so that the same sheet can be made again: the same seed, count
// and cases give the same text and the same pages. Drawn as vectors, the strips by the screens'
// own painter, with the fonts embedded.
//
// Needs a QGuiApplication (the offscreen platform will do) and the screens' font substitutions
// (installFontSubstitutions()).

struct WorksheetRequest {
    std::uint64_t seed = 0;
    int strips = print::kWorksheetStripsDefault;
    std::vector<int> cases; // case numbers whose rhythms the strips show; empty for all
};

// Writes the sheet to `path` through a temporary file beside it, renamed once whole: a failure
// leaves nothing under that name and puts the reason into `reason`.
bool writeWorksheet(const QString &path, const WorksheetRequest &request, QString *reason);
