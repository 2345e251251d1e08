/*
 * Paints the record screen's two charts. RhythmBars lays out its rows once in the constructor: a
 * heading and then one row per case for each group of chartGroups, split into two columns. Each
 * paint and each geometry query works out the line height again from the widget's current size, so
 * rowRect, barFrame and barLength match what paintEvent draws. TotalsChart keeps only the latest
 * kMostRuns runs and maps each run's total of 0 … 100 points to a point in its plot area. pointOf
 * is shared by the day ticks, the line and the dots. Both widgets' geometry follows their current
 * size.
 */
#include "record/record_charts.h"

#include "base/fonts.h"
#include "base/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Groups are counted in the order chartGroups gives them. Groups 0 … 3 fill column 0 and every
// later group goes to column 1, however many rows it has.
constexpr int kLeftGroups = 4; // normal, sinus, atrial, junctional on the left; the rest on the right
// The bar starts this many pixels into its column. kCountWidth is kept free at the right end for
// the count text.
constexpr int kNameWidth = 150;
constexpr int kCountWidth = 72;
// Case names start kNameIndent pixels in, while headings start 2 pixels in.
constexpr int kNameIndent = 8;

const QColor kInk(0, 0, 0);
const QColor kHeadingInk(0xFF, 0, 0); // the chart's red headings
const QColor kAxis(0x40, 0x40, 0x40);
// The colour of the dotted scale lines drawn every 20 points on the totals chart.
const QColor kGridLine(0x60, 0x90, 0x60);

} // namespace

QColor bandColour(ShareBand band)
{
    // The switch returns for every band, so the empty QColor after it is reached only for a value
    // outside the enum.
    switch (band) {
    case ShareBand::Good: return QColor(0x1E, 0x8C, 0x32);  // green
    case ShareBand::Fair: return QColor(0xE8, 0xA0, 0x10);  // amber
    case ShareBand::Poor: return QColor(0xA0, 0x46, 0x28);  // red-brown
    case ShareBand::Unseen: return QColor(0xB4, 0xB4, 0xB4); // grey
    }
    return {};
}

RhythmBars::RhythmBars(QWidget *parent) : QWidget(parent)
{
    setFont(screenFont(kSongti, 9));
    int group = 0;
    for (const CaseGroup &g : chartGroups()) {
        const int column = group < kLeftGroups ? 0 : 1;
        int line = 0;
        for (const Row &r : m_rows)
            if (r.column == column)
                ++line;
        // A heading row has case number 0. rowRect never matches it, and paintEvent draws only the
        // group's name for it.
        m_rows.push_back({0, g.name, column, line++});
        // The group's cases take the lines straight after its heading, in the order the group
        // lists them.
        for (int n : g.cases)
            m_rows.push_back({n, g.name, column, line++});
        ++group;
    }
}

void RhythmBars::setTallies(const CaseTallies &tallies)
{
    m_tallies = tallies;
    update();
}

namespace {

// Expects a non-empty vector; both callers pass two elements. Taking the longer column gives both
// columns one shared line height.
int lineCount(const std::vector<int> &perColumn) { return *std::max_element(perColumn.begin(), perColumn.end()); }

} // namespace

QRect RhythmBars::rowRect(int caseNumber) const
{
    // Finds each column's number of lines as its highest line plus one, the same way paintEvent
    // does.
    std::vector<int> lines(2, 0);
    for (const Row &r : m_rows)
        lines[static_cast<std::size_t>(r.column)] = std::max(lines[static_cast<std::size_t>(r.column)], r.line + 1);
    // Integer division: for example, 370 pixels over 26 lines gives 14-pixel lines and leaves 6
    // spare pixels at the bottom.
    const int lineHeight = height() / lineCount(lines);
    const int columnWidth = width() / 2;
    for (const Row &r : m_rows)
        if (r.caseNumber == caseNumber && caseNumber != 0)
            return {r.column * columnWidth, r.line * lineHeight, columnWidth, lineHeight};
    // A case with no row gets an empty rectangle.
    return {};
}

QRect RhythmBars::barFrame(int caseNumber) const
{
    const QRect row = rowRect(caseNumber);
    // The bar is 8 pixels shorter than its row but at least 6 pixels tall. A 14-pixel row gives a
    // 6-pixel bar placed (14 − 6) / 2 = 4 pixels down.
    const int barHeight = std::max(6, row.height() - 8);
    // The width leaves room for the name box, the count box and an 8-pixel gap. It is the same
    // value barLength calls full.
    return {row.left() + kNameWidth, row.top() + (row.height() - barHeight) / 2, row.width() - kNameWidth - kCountWidth - 8,
            barHeight};
}

int RhythmBars::barLength(int caseNumber) const
{
    // Reads tally caseNumber − 1 without checking it, so the case number must index into the
    // tallies.
    const CaseTally &t = m_tallies[static_cast<std::size_t>(caseNumber - 1)];
    // Worked out from the width alone, so it equals the frame width of any row that exists.
    const int full = width() / 2 - kNameWidth - kCountWidth - 8;
    // With no answers the bar stays empty, and the division below is never reached with zero.
    if (t.answered <= 0)
        return 0;
    // The share of right answers, rounded to whole pixels. A full length of 160 with 3 right out
    // of 4 gives 120.
    return static_cast<int>(std::lround(static_cast<double>(full) * t.right / t.answered));
}

void RhythmBars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    std::vector<int> lines(2, 0);
    for (const Row &r : m_rows)
        lines[static_cast<std::size_t>(r.column)] = std::max(lines[static_cast<std::size_t>(r.column)], r.line + 1);
    const int lineHeight = height() / lineCount(lines);
    const int columnWidth = width() / 2;
    // A bold copy of the widget font, used only for headings.
    QFont bold = font();
    bold.setBold(true);
    for (const Row &r : m_rows) {
        const QRect row(r.column * columnWidth, r.line * lineHeight, columnWidth, lineHeight);
        if (r.caseNumber == 0) {
            p.setFont(bold);
            p.setPen(kHeadingInk);
            p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, fromUtf8(r.group));
            continue;
        }
        const CaseTally &t = m_tallies[static_cast<std::size_t>(r.caseNumber - 1)];
        const ShareBand band = shareBand(t);
        // The font and pen are set again for each case row because a heading row before it may
        // have left them bold and red.
        p.setFont(font());
        p.setPen(kInk);
        const QString name = QString::number(r.caseNumber) + QLatin1Char('.') + QString::fromStdString(rhythmName(r.caseNumber));
        const QRect nameBox(row.left() + kNameIndent, row.top(), kNameWidth - kNameIndent - 4, row.height());
        // The clip is applied between save and restore so that a long name, already elided to the
        // box, cannot spill into the bar, and the bar is drawn without the clip.
        p.save();
        p.setClipRect(nameBox);
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(p.font()).elidedText(name, Qt::ElideRight, nameBox.width()));
        p.restore();
        // The bar's frame is its full length, 100 %; the filled part the share right.
        const QRect frame = barFrame(r.caseNumber);
        // A case never seen has a lightened grey frame and no filled part. Every other case gets a
        // white frame that the band colour then fills up to barLength.
        p.fillRect(frame, band == ShareBand::Unseen ? bandColour(band).lighter(125) : QColor(0xFF, 0xFF, 0xFF));
        if (band != ShareBand::Unseen)
            p.fillRect(QRect(frame.left(), frame.top(), barLength(r.caseNumber), frame.height()), bandColour(band));
        p.setPen(kAxis);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        // The counts of a case never seen are drawn in the axis grey, like its frame.
        p.setPen(band == ShareBand::Unseen ? kAxis : kInk);
        p.drawText(QRect(frame.right() + 6, row.top(), kCountWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(tallyText(t)));
    }
}

TotalsChart::TotalsChart(QWidget *parent) : QWidget(parent) { setFont(screenFont(kSongti, 9)); }

// The runs are taken oldest first. Keeping the last kMostRuns drops the oldest ones: for example,
// 75 runs lose their first 15.
void TotalsChart::setRuns(std::vector<RunRecord> runs)
{
    if (runs.size() > kMostRuns)
        runs.erase(runs.begin(), runs.end() - static_cast<std::ptrdiff_t>(kMostRuns));
    m_runs = std::move(runs);
    update();
}

// Margins of 44 pixels on the left for the scale, 12 on top, 56 on the right for the band names,
// and 34 at the bottom for the day labels.
QRectF TotalsChart::plotArea() const { return QRectF(44, 12, width() - 100, height() - 46); }

QPointF TotalsChart::pointOf(std::size_t i) const
{
    const QRectF area = plotArea();
    // The runs are spread evenly from edge to edge. A 400-pixel area with 5 runs gives a step of
    // 100.
    const double step = m_runs.size() > 1 ? area.width() / static_cast<double>(m_runs.size() - 1) : 0;
    // A single run is placed at the horizontal centre, since no step can be formed.
    const double x = m_runs.size() > 1 ? area.left() + step * static_cast<double>(i) : area.center().x();
    // A total of 0 sits on the bottom edge and 100 on the top edge. With a 200-pixel-high area, 80
    // points lie 160 pixels up.
    const double y = area.bottom() - area.height() * m_runs[i].total / 100.0;
    // Rounding and then adding 0.5 puts each point on a pixel centre, so the 1-pixel ticks drawn
    // through it stay sharp.
    return {std::round(x) + 0.5, std::round(y) + 0.5};
}

void TotalsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area = plotArea();
    // Rounded to whole pixels so that neighbouring bands meet without gaps or overlaps.
    const auto yOf = [&](int points) { return std::round(area.bottom() - area.height() * points / 100.0); };
    // The grade bands: BAD below 80 points, GOOD from 80, BEST at 100.
    const QRectF bad(area.left(), yOf(kGoodFrom), area.width(), yOf(0) - yOf(kGoodFrom));
    // The middle band runs from kGoodFrom up to one point below kBestAt.
    const QRectF good(area.left(), yOf(kBestAt - 1), area.width(), yOf(kGoodFrom) - yOf(kBestAt - 1));
    // The top band runs from one point below kBestAt to 3 pixels above the kBestAt line, so it
    // shows as a thin strip at the top of the scale.
    const QRectF best(area.left(), yOf(kBestAt) - 3, area.width(), yOf(kBestAt - 1) - yOf(kBestAt) + 3);
    p.fillRect(bad, QColor(0xF2, 0xD8, 0xCC));
    p.fillRect(good, QColor(0xFA, 0xEC, 0xC0));
    p.fillRect(best, QColor(0xCC, 0xEE, 0xCC));
    p.setPen(kAxis);
    // Each band named beside the plot, in the middle of its height; BEST at its line.
    const QRectF names(area.right() + 6, 0, width() - area.right() - 6, 16);
    p.drawText(names.translated(0, bad.center().y() - 8), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BAD"));
    p.drawText(names.translated(0, good.center().y() - 8), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("GOOD"));
    p.drawText(names.translated(0, best.center().y() - 8), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BEST"));

    // The axes and the scale of points.
    p.setPen(QPen(kGridLine, 1, Qt::DotLine));
    // The +0.5 puts each dotted line on a pixel centre so it is drawn one pixel wide.
    for (int points : {20, 40, 60, 80, 100})
        p.drawLine(QPointF(area.left(), yOf(points) + 0.5), QPointF(area.right(), yOf(points) + 0.5));
    p.setPen(kAxis);
    p.drawLine(QPointF(area.left() + 0.5, area.top()), QPointF(area.left() + 0.5, area.bottom() + 0.5));
    p.drawLine(QPointF(area.left(), area.bottom() + 0.5), QPointF(area.right(), area.bottom() + 0.5));
    // The scale numbers are right-aligned in the left margin, centred on their line.
    for (int points = 0; points <= 100; points += 20)
        p.drawText(QRectF(0, yOf(points) - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(points));
    p.drawText(QRectF(0, area.bottom() + 20, area.left() - 4, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("日期"));

    // With no runs there is nothing to plot, and pointOf would read outside m_runs, so only the
    // message is drawn.
    if (m_runs.empty()) {
        p.setPen(kInk);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("还没有做完的测验"));
        return;
    }
    // The days along the axis, where the day changes and there is room for its label.
    double lastLabelRight = -1e9;
    std::string lastDay;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        // The ended value is read with *, so every run passed to setRuns needs one.
        const std::string day = dayText(*m_runs[i].ended);
        const QPointF at = pointOf(i);
        // Every run gets a tick, even where its day label is skipped.
        p.drawLine(QPointF(at.x(), area.bottom() + 1), QPointF(at.x(), area.bottom() + 4));
        // Only the first run of each day can be labelled.
        if (day == lastDay)
            continue;
        lastDay = day;
        const QRectF label(at.x() - 22, area.bottom() + 6, 44, 16);
        // Labels are 44 pixels wide and centred on the tick. One that would start less than 4
        // pixels after the last label drawn is skipped. For example, runs 30 pixels apart on
        // different days give a second label that starts 14 pixels before the first one ends.
        if (label.left() < lastLabelRight + 4)
            continue;
        p.drawText(label, Qt::AlignCenter, QString::fromStdString(day));
        lastLabelRight = label.right();
    }
    // Antialiasing is turned on only now, so the grid and axes drawn before it stay sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0xC0), 2));
    QPainterPath line;
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        i == 0 ? line.moveTo(pointOf(i)) : line.lineTo(pointOf(i));
    p.drawPath(line);
    p.setBrush(QColor(0, 0, 0xC0));
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        p.drawEllipse(pointOf(i), 3, 3);
}
