#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>

// The strip pictures of the case screens and the title screen, drawn by the program.
//
//   StripId id{caseNumber, slot};               // or StripId::title()
//   QSize natural = stripSize(id);              // pixels at 96 dpi; show it at that size
//   QPixmap pm = stripPixmap(id, widget->devicePixelRatioF());
//
// A picture is drawn at the screen's device pixel ratio, so it stays sharp on a scaled
// display; its pixmap carries that ratio and lays out at its natural size. Slots that show
// one picture share one drawing. Drawn pictures are kept in a small cache within a memory
// budget (the oldest go first); the strips' data, a few kilobytes a case, live for the run.
// Same build, same pictures, byte for byte. Call from the user-interface thread.

struct StripId {
    int caseNumber = 0; // 1 … 27; 0 is the title screen's strip
    int slot = 1;       // 1 … 10 (1 … 7 on cases 1 and 27)

    static constexpr StripId title() { return {0, 1}; }
    friend constexpr bool operator==(const StripId &, const StripId &) = default;
};

// The natural size in pixels: 632 × 106 for the title, the slot's own size for a case.
QSize stripSize(StripId id);
// The picture at the given device pixel ratio (its size is stripSize × ratio, rounded up).
QImage renderStrip(StripId id, qreal devicePixelRatio = 1.0);
// The same picture as vectors, for printing: drawn with `painter` in natural pixels from (0, 0),
// the trace sampled `samplesPerPx` times a pixel (see ecg::drawStrip).
void drawStripVectors(StripId id, QPainter &painter, double samplesPerPx);
// The same as a pixmap; needs a QGuiApplication.
QPixmap stripPixmap(StripId id, qreal devicePixelRatio = 1.0);

// The picture cache's budget in bytes (16 MB unless set), and what it holds now; the quiz's
// pictures (strips/quiz_pictures.h) are kept in the same cache.
void setStripCacheBudget(qint64 bytes);
qint64 stripCacheBytes();
void clearStripCache();
