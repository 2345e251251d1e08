/*
 * Holds a caliper pair as two times on the strip and turns mouse positions into them: press
 * records the grip and the legs at that moment, move starts a drag only after kDragDistance of
 * horizontal travel, and follow then moves one leg, both, or draws out a new second leg. layout
 * derives leg positions, label text, size and height, and the bar's height afresh on each call;
 * gripAt hit-tests against it. readSpan turns a span into whole centiseconds, tenths of small
 * squares and a rate.
 */
#include "calipers/calipers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 1 mm of paper at 25 mm/s.
constexpr int kCentisecondsPerSquare = 4;

// Pads the centiseconds after the point: 5 gives "05".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

CaliperReading readSpan(double seconds)
{
    CaliperReading r;
    // The sign is dropped, so legs in either order read the same span.
    r.centiseconds = static_cast<int>(std::lround(std::abs(seconds) * 100));
    // Halves round up: 0.81 s is 20.25 squares, shown as 20.3.
    r.tenthsOfSquares = (r.centiseconds * 10 * 2 + kCentisecondsPerSquare) / (2 * kCentisecondsPerSquare);
    if (r.centiseconds >= kShortestRateCentiseconds)
        r.ratePerMinute = (2 * 6000 + r.centiseconds) / (2 * r.centiseconds); // 6000 / cs, halves up
    return r;
}

std::string CaliperReading::label() const
{
    std::string text = std::to_string(centiseconds / 100) + "." + twoDigits(centiseconds % 100) + "秒";
    text += " · " + std::to_string(tenthsOfSquares / 10);
    // A whole number of squares is shown with no decimal.
    if (tenthsOfSquares % 10)
        text += "." + std::to_string(tenthsOfSquares % 10);
    text += "小格";
    if (ratePerMinute)
        text += " · " + std::to_string(*ratePerMinute) + "次/分";
    return text;
}

Calipers::Calipers(CaliperPaper paper, CaliperLabelMetrics metrics)
    : m_paper(std::move(paper)), m_metrics(std::move(metrics))
{
}

void Calipers::setPaper(CaliperPaper paper)
{
    m_paper = std::move(paper);
    if (m_shown) {
        // Each leg goes through its x on the new paper and back, which clamps it within the new
        // width; a time changes only where clamped.
        m_first = legTime(m_paper.xAt(m_first));
        m_second = legTime(m_paper.xAt(m_second));
    }
}

double Calipers::clampX(double x) const
{
    // The upper bound never falls below the lower, so a picture under one px wide pins x to
    // kEdgeMargin instead of giving std::clamp inverted bounds.
    return std::clamp(x, kEdgeMargin, std::max(kEdgeMargin, m_paper.width - kEdgeMargin));
}

void Calipers::press(double x, double y)
{
    if (m_press)
        return;
    // The grip comes from the layout at the press, and the legs are copied so every move is
    // measured from the drag's start rather than accumulated.
    m_press = Press{x, y, gripAt(x, y), m_first, m_second, false};
}

void Calipers::move(double x, double)
{
    if (!m_press)
        return;
    if (!m_press->dragging) {
        // Only horizontal travel counts; y plays no part in dragging.
        if (std::abs(x - m_press->x) < kDragDistance)
            return;
        m_press->dragging = true;
        if (m_press->grip == CaliperGrip::None) {
            // A new pair, from where the press began.
            m_shown = true;
            // The first leg goes where the press began, not where the threshold was crossed.
            m_first = legTime(m_press->x);
        }
    }
    follow(x);
}

void Calipers::release(double x, double y)
{
    // The release point acts as a last move, so a press released beyond the drag distance with no
    // move in between still draws calipers.
    move(x, y);
    m_press.reset();
}

void Calipers::clear()
{
    m_shown = false;
    m_press.reset();
}

CaliperGrip Calipers::dragging() const
{
    if (!m_press || !m_press->dragging)
        return CaliperGrip::None;
    // A new pair is drawn out by its second leg.
    return m_press->grip == CaliperGrip::None ? CaliperGrip::SecondLeg : m_press->grip;
}

void Calipers::follow(double x)
{
    const Press &p = *m_press;
    const double dx = x - p.x;
    switch (p.grip) {
    case CaliperGrip::None:
        m_second = legTime(x);
        break;
    case CaliperGrip::FirstLeg:
        m_first = legTime(m_paper.xAt(p.first) + dx);
        break;
    case CaliperGrip::SecondLeg:
        m_second = legTime(m_paper.xAt(p.second) + dx);
        break;
    case CaliperGrip::Bar: {
        // Both legs together, the span kept, as far as the picture lets them go.
        const double a = m_paper.xAt(p.first), b = m_paper.xAt(p.second);
        const double low = std::min(a, b), high = std::max(a, b);
        // Clamping far-off points yields the picture's edges; these are the furthest shifts that
        // keep the lower and the higher leg inside.
        const double leftmost = clampX(-1e9) - low, rightmost = clampX(1e9) - high;
        // When the span is wider than the room, rightmost falls below leftmost and the shift is
        // pinned to leftmost.
        const double shift = std::clamp(dx, leftmost, std::max(leftmost, rightmost));
        // timeAt rather than legTime: the shift is already bounded, and clamping each leg again
        // could alter the span.
        m_first = m_paper.timeAt(a + shift);
        m_second = m_paper.timeAt(b + shift);
        break;
    }
    }
}

CaliperReading Calipers::reading() const { return readSpan(m_second - m_first); }

CaliperLayout Calipers::layout() const
{
    CaliperLayout l;
    l.firstLegX = m_paper.xAt(m_first);
    l.secondLegX = m_paper.xAt(m_second);
    l.text = reading().label();
    const double textWidth = m_metrics.width ? m_metrics.width(l.text) : 0;
    l.label.width = textWidth + 2 * kLabelPadding;
    l.label.height = m_metrics.height + 2 * kLabelPadding;

    const double left = std::min(l.firstLegX, l.secondLegX), right = std::max(l.firstLegX, l.secondLegX);
    const double centre = (left + right) / 2;
    // Centred over the legs but kept on the paper; a label wider than the paper starts at 0.
    l.label.left = std::clamp(centre - l.label.width / 2, 0.0, std::max(0.0, m_paper.width - l.label.width));

    // On the bar, above the trace under the label and the bar, where there is room.
    l.label.top = 0;
    if (m_paper.traceTop) {
        // The range covers both legs and the label, so neither can run into ink below either.
        const double from = std::min(left, l.label.left), to = std::max(right, l.label.left + l.label.width);
        const double barY = m_paper.traceTop(m_paper.timeAt(from), m_paper.timeAt(to)) - kBarGap;
        // One px separates label and bar; when the label stops at the top edge, the bar may come
        // closer than kBarGap to the trace.
        l.label.top = std::max(0.0, barY - 1 - l.label.height);
    }
    l.barY = l.label.top + l.label.height + 1;
    return l;
}

CaliperGrip Calipers::gripAt(double x, double y) const
{
    if (!m_shown)
        return CaliperGrip::None;
    const CaliperLayout l = layout();
    const double toFirst = std::abs(x - l.firstLegX), toSecond = std::abs(x - l.secondLegX);
    // Legs are gripped only from the bar's level downward, and the nearer one wins; a tie goes to
    // the second leg.
    if (std::min(toFirst, toSecond) <= kGripReach && y >= l.barY - kGripReach)
        return toFirst < toSecond ? CaliperGrip::FirstLeg : CaliperGrip::SecondLeg;
    const double left = std::min(l.firstLegX, l.secondLegX), right = std::max(l.firstLegX, l.secondLegX);
    // Anywhere on the label's patch, or on the bar's line between the legs, grips the bar.
    if (l.label.contains(x, y) || (std::abs(y - l.barY) <= kGripReach && x >= left && x <= right))
        return CaliperGrip::Bar;
    return CaliperGrip::None;
}
