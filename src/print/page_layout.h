#pragma once

#include <span>
#include <vector>

// The case book's pages as plain arithmetic, in millimetres: A4 portrait and its margins, the
// writer's device units, the printed paper strip with its calibration pulse, and the flow of a
// case's blocks over its pages. No Qt.
namespace print {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 297;
inline constexpr double kMarginMm = 15;         // left, right and top
inline constexpr double kBodyLeftMm = kMarginMm;
inline constexpr double kBodyWidthMm = kPageWidthMm - 2 * kMarginMm;
inline constexpr double kBodyTopMm = kMarginMm;
inline constexpr double kBodyBottomMm = kPageHeightMm - 22; // the page number stands below
inline constexpr double kFolioTopMm = kPageHeightMm - 15;  // the page number's line

// The paper a case's pages are laid out on: the book's A4, or the paper a printer was given. The
// body keeps its width (the strips are at true scale), centred, and its distance from the foot.
struct Paper {
    double widthMm = kPageWidthMm;
    double heightMm = kPageHeightMm;
    constexpr double bodyLeftMm() const { return (widthMm - kBodyWidthMm) / 2; }
    constexpr double bodyBottomMm() const { return heightMm - (kPageHeightMm - kBodyBottomMm); }
    constexpr double folioTopMm() const { return heightMm - (kPageHeightMm - kFolioTopMm); }
};
static_assert(Paper{}.bodyLeftMm() == kBodyLeftMm && Paper{}.bodyBottomMm() == kBodyBottomMm &&
              Paper{}.folioTopMm() == kFolioTopMm);

// Lengths on a writer of `dpi` dots per inch.
struct DeviceScale {
    double dpi = 1200;
    constexpr double units(double mm) const { return mm * dpi / kMmPerInch; }
    constexpr double mm(double units) const { return units * kMmPerInch / dpi; }
    // Device units to one pixel of the screen's pictures, which are drawn at 96 dpi and at the
    // recorder's scale there, so that a picture drawn in its own pixels prints at true scale.
    constexpr double unitsPerPicturePixel() const { return dpi / 96.0; }
};

// The paper strip as printed: a stretch of calibration (flat line, 1 mV for 0.2 s, flat line)
// and then the trace, on one grid of 1 mm and 5 mm squares with a major line on the baseline.
inline constexpr double kMmPerSecond = 25;
inline constexpr double kMmPerMv = 10;
inline constexpr double kCalibrationMm = 10; // two major squares, so the trace starts on a major line
inline constexpr double kRoomMm = 4;         // free paper above and below the waves at least

struct StripBox {
    double widthMm = 0;     // the calibration and the trace
    double heightMm = 0;    // whole 5 mm squares
    double baselineMm = 0;  // from the top, on a major line
    double traceLeftMm = kCalibrationMm;
    double traceWidthMm = 0;
};

// The strip for `seconds` of trace whose values run from `lowMv` to `highMv`; there is room for
// the calibration pulse's 1 mV above the baseline whatever the trace.
StripBox printedStrip(double seconds, double lowMv, double highMv);

// x of time t (seconds from the trace's start) in millimetres from the strip's left edge.
constexpr double stripX(const StripBox &box, double seconds) { return box.traceLeftMm + seconds * kMmPerSecond; }

// A block of a case's pages: its height and the space kept before it where it does not stand
// first on a page.
struct Block {
    double heightMm = 0;
    double spaceBeforeMm = 0;
};

struct Placement {
    int page = 0;       // 0 for the first page of the flow
    double topMm = 0;   // from the page's top edge
    friend bool operator==(const Placement &, const Placement &) = default;
};

// The blocks one after another down the body of the pages, each whole: a block that does not fit
// below the one before goes to the top of the next page. A block taller than the body stands alone
// at the top of its page.
std::vector<Placement> flow(std::span<const Block> blocks, double topMm = kBodyTopMm,
                            double bottomMm = kBodyBottomMm);
// How many pages the flow of those placements takes.
int pageCount(std::span<const Placement> placed);

} // namespace print
