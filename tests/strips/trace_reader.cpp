/*
 * Reads a rendered ECG strip back from its pixels. The constructor records, for each column, the
 * first and last row of dark ink, and takes as baseline the centre most often shared by nearly
 * flat columns. deflection, level and steep read single columns against that baseline. complexes
 * joins steep columns into runs, finds each run's peak, and drops runs whose peak is too small for
 * a QRS. onsetOf and endOf walk outwards from a complex, and bumps splits a range into one-sided
 * runs off the baseline.
 */
#include "trace_reader.h"

#include "support/pixels.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A column counts as steep when its ink spans at least this many rows times the device pixel
// ratio: 6 rows at ratio 1, 12 at ratio 2.
constexpr int kSteepRun = 6; // rows of ink in one column: a slope of about 5 px per column
// This is in mV. complexes turns it into device pixels with kPxPerMv and the scale before
// comparing it with a peak's deflection.
constexpr double kQrsDeflection = 0.55; // mV; every QRS reaches this, no P or T wave does

} // namespace

TraceReader::TraceReader(const QImage &source)
{
    // The conversion gives pixel() one RGB32 layout for isInk, whatever format the source has.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    m_scale = source.devicePixelRatio();
    m_columns.resize(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x) {
        TraceColumn &c = m_columns[static_cast<std::size_t>(x)];
        for (int y = 0; y < image.height(); ++y)
            if (isInk(image.pixel(x, y))) {
                // Only the first ink row sets top. bottom is overwritten by every ink row, so it
                // ends on the last one.
                if (c.top < 0)
                    c.top = y;
                c.bottom = y;
            }
    }
    // The baseline: the row where the flat stretches of the trace lie most often.
    std::map<int, int> votes;
    // Only columns whose ink spans at most 3 rows vote. The key is top + bottom, twice the centre,
    // so half rows stay integers: rows 100..101 give 201, which becomes a baseline of 100.5.
    for (const TraceColumn &c : m_columns)
        if (!c.empty() && c.bottom - c.top <= 2)
            ++votes[c.top + c.bottom];
    // The map iterates in ascending order and the test is strict, so a tie goes to the smaller
    // key. With no flat column at all the baseline stays 0.
    int best = 0, count = -1;
    for (const auto &[twice, n] : votes)
        if (n > count)
            best = twice, count = n;
    m_baseline = best / 2.0;
}

double TraceReader::deflection(int x) const
{
    const TraceColumn &c = column(x);
    if (c.empty())
        return 0;
    // For example, with baseline 100, top 60 and bottom 104: up is 40 and down is 4, so the result
    // is +40. An exact tie reads as upwards.
    const double up = m_baseline - c.top;
    const double down = c.bottom - m_baseline;
    return up >= down ? up : -down;
}

double TraceReader::level(int x) const
{
    const TraceColumn &c = column(x);
    // Unlike deflection, this uses the middle of the ink and converts px to mV. An empty column
    // reads 0.
    return c.empty() ? 0 : (m_baseline - (c.top + c.bottom) / 2.0) / (kPxPerMv * m_scale);
}

bool TraceReader::steep(int x) const
{
    const TraceColumn &c = column(x);
    // The +1 counts the rows inclusively: rows 10..15 are 6 rows.
    return !c.empty() && c.bottom - c.top + 1 >= kSteepRun * m_scale;
}

std::vector<Complex> TraceReader::complexes() const
{
    std::vector<Complex> found;
    for (int x = 0; x < width(); ++x) {
        if (!steep(x))
            continue;
        // A steep column within 6·scale columns of the current run's last column extends the run,
        // so a few non-steep columns inside one QRS do not split it.
        if (!found.empty() && x - found.back().last <= 6 * m_scale)
            found.back().last = x;
        else
            found.push_back({x, x, x, 0});
    }
    for (Complex &c : found) {
        // the peak: the farthest deflection; where several columns share it, the middle one
        const int margin = static_cast<int>(3 * m_scale);
        const int from = std::max(0, c.first - margin), to = std::min(width() - 1, c.last + margin);
        double most = -1;
        int runStart = from, runEnd = from;
        for (int x = from; x <= to; ++x) {
            const double d = std::abs(deflection(x));
            // A column higher by more than 0.01 starts a new plateau. An equal one extends it only
            // if it is adjacent, so a plateau broken by a lower column does not rejoin. Because
            // most starts at -1, the first column always wins.
            if (d > most + 0.01) {
                most = d;
                runStart = runEnd = x;
            } else if (std::abs(d - most) <= 0.01 && runEnd == x - 1) {
                runEnd = x;
            }
        }
        // This is the middle of the plateau, rounded down: a plateau over 40..43 gives 41.
        c.peak = (runStart + runEnd) / 2;
        c.deflection = deflection(c.peak);
    }
    // Steep but small: a quick T wave, a P wave on a T wave, not a QRS.
    std::erase_if(found, [this](const Complex &c) { return std::abs(c.deflection) < kQrsDeflection * kPxPerMv * m_scale; });
    return found;
}

int TraceReader::onsetOf(const Complex &c, double tolerance) const
{
    // Returns the later column of the first pair, scanning leftwards, that both lie within
    // tolerance. If there is no such pair it returns 0.
    for (int x = c.first; x >= 1; --x)
        if (std::abs(deflection(x)) <= tolerance && std::abs(deflection(x - 1)) <= tolerance)
            return x;
    return 0;
}

int TraceReader::endOf(const Complex &c, double tolerance) const
{
    // Mirrors onsetOf rightwards and returns the earlier column of the pair. If there is none it
    // returns the last column.
    for (int x = c.last; x + 1 < width(); ++x)
        if (std::abs(deflection(x)) <= tolerance && std::abs(deflection(x + 1)) <= tolerance)
            return x;
    return width() - 1;
}

std::vector<Bump> TraceReader::bumps(int from, int to, double tolerance) const
{
    std::vector<Bump> found;
    from = std::max(from, 0);
    to = std::min(to, width() - 1);
    for (int x = from; x <= to; ++x) {
        const double d = deflection(x);
        if (std::abs(d) <= tolerance)
            continue;
        const bool up = d > 0;
        // A new bump starts at the first column, after a gap, or where the sign changes. The sign
        // of the current bump is read from its stored height.
        if (found.empty() || found.back().end != x - 1 || (found.back().height > 0) != up)
            found.push_back({x, x, x, 0});
        Bump &b = found.back();
        b.end = x;
        // Strictly larger only, so the apex stays on the earliest column of equal height.
        if (std::abs(d) / (kPxPerMv * m_scale) > std::abs(b.height)) {
            b.height = d / (kPxPerMv * m_scale);
            b.apex = x;
        }
    }
    return found;
}
