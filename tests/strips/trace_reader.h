#pragma once

#include "common/units.h"

#include <QImage>

#include <vector>

// Reads a drawn strip back from its pixels (at any device pixel ratio; columns and rows are
// device pixels, thresholds scale with the ratio), as a person measuring it with calipers would:
// where the black trace runs in each column, where the baseline lies, where the QRS
// complexes are and where their peaks stand. It knows nothing of how the strip was made.

struct TraceColumn {
    int top = -1;    // first row of trace ink, -1 where the column has none
    int bottom = -1; // last row of trace ink
    bool empty() const { return top < 0; }
};

struct Complex {
    int first = 0; // first and last steep column
    int last = 0;
    int peak = 0;  // the column of the largest deflection from the baseline
    double deflection = 0; // px, positive upwards
};

// A stretch where the trace leaves the baseline (a P, T, F or f wave, or part of a QRS).
struct Bump {
    int start = 0; // columns
    int end = 0;
    int apex = 0;
    double height = 0; // mV at the apex, negative for a downward wave
};

class TraceReader {
public:
    explicit TraceReader(const QImage &image);

    int width() const { return static_cast<int>(m_columns.size()); }
    const TraceColumn &column(int x) const { return m_columns[static_cast<std::size_t>(x)]; }
    double baseline() const { return m_baseline; }
    // Signed deflection of column x from the baseline in px (upwards positive): its farthest ink.
    double deflection(int x) const;
    // Height of the trace in column x above the baseline in mV, taken at the middle of its ink.
    double level(int x) const;
    // Columns where the trace runs steeply (a long vertical run of ink): QRS strokes.
    bool steep(int x) const;
    // Runs of steep columns, each with its peak.
    std::vector<Complex> complexes() const;
    // From a complex, outwards until the trace lies back on the baseline (within `tolerance`
    // px for two columns): its onset and its end, an upper bound on its width.
    int onsetOf(const Complex &c, double tolerance = 1.0) const;
    int endOf(const Complex &c, double tolerance = 1.0) const;
    // The runs of columns from `from` to `to` that stand off the baseline by more than
    // `tolerance` px, each on one side of it.
    std::vector<Bump> bumps(int from, int to, double tolerance = 1.5) const;

private:
    std::vector<TraceColumn> m_columns;
    double m_baseline = 0;
    double m_scale = 1; // device pixels per pixel of the natural size
};

inline double ms(double px) { return px / kPxPerSecond * 1000; }
