#include "index/case_index_screen.h"

#include "base/clickable_label.h"
#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/text.h"
#include "catalogue/case_catalogue.h"
#include "index/index_chart.h"
#include "sound/play_cue.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A line's end in device pixels, for a pen `width` device pixels wide: the middle of the pixel its
// twips fall on, moved to where the pen's edges meet pixel boundaries. At scale 1 a 5-pixel line
// thus covers two whole pixels on either side of its own, as a classic wide pen does; at any other
// scale it stays as sharp, and as wide everywhere.
QPointF deviceEnd(TwipPoint point, qreal ratio, int width)
{
    const auto snap = [&](int twips) {
        const qreal centre = (twipsToPx(twips) + 0.5) * ratio;
        return std::round(centre - width / 2.0) + width / 2.0;
    };
    return {snap(point.x), snap(point.y)};
}

} // namespace

CaseIndexScreen::CaseIndexScreen(Navigator &navigator)
    : Screen(navigator, ScreenId::index(), colors::kCaseGreen), m_music(kIndexMusicCue, navigator.clock(), this)
{
    // The rhythm labels first, so that Tab visits the cases in order and then "总测验".
    for (const auto table : {chartRhythmLabels(), chartHeadingLabels()}) {
        for (const ChartLabel &row : table) {
            const QString caption = fromUtf8(row.caption);
            ScreenLabel *label = nullptr;
            if (row.clickable()) {
                auto *clickable = new ClickableLabel(caption, this);
                const ChartTarget target = row.opens;
                connect(clickable, &ClickableLabel::clicked, this, [this, target] { open(target); });
                m_clickable.push_back(clickable);
                label = clickable;
            } else {
                label = new ScreenLabel(caption, this);
            }
            label->setObjectName(fromUtf8(row.name));
            label->setFont(screenFont(fromUtf8(row.font.family), row.font.points, {.bold = row.font.bold}));
            label->setColours(row.background, row.text);
            label->setSingleBorder(row.border);
            label->setAlignment((row.align == ChartAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            placeWidget(label, row.place);
            // Three borderless headings are drawn 255 twips high, less than one line of their
            // bold type: their box reaches down to the whole line, which shows on the same green.
            if (!row.border)
                label->resize(label->width(), std::max(label->height(), QFontMetrics(label->font()).height()));
            m_labels.push_back(label);
        }
    }
}

ScreenLabel *CaseIndexScreen::label(std::string_view name) const
{
    const QString wanted = fromUtf8(name);
    for (ScreenLabel *l : m_labels) {
        if (l->objectName() == wanted)
            return l;
    }
    return nullptr;
}

void CaseIndexScreen::onActivate()
{
    m_music.switchOn();
    playCue(m_music.cue(), PlayMode::Async);
}

void CaseIndexScreen::open(const ChartTarget &target)
{
    if (target.kind == ChartTarget::Kind::Quiz)
        openQuiz();
    else if (target.kind == ChartTarget::Kind::Record)
        openRecord();
    else if (target.kind == ChartTarget::Kind::Practice)
        openPractice();
    else if (target.kind == ChartTarget::Kind::Case)
        openCase(target.caseNumber);
}

void CaseIndexScreen::openCase(int caseNumber)
{
    m_music.switchOff();
    switchTo(ScreenId::caseScreen(caseNumber));
}

void CaseIndexScreen::openQuiz()
{
    m_music.switchOff();
    switchTo(ScreenId::quiz());
}

void CaseIndexScreen::openRecord()
{
    m_music.switchOff();
    switchTo(ScreenId::record());
}

void CaseIndexScreen::openPractice()
{
    m_music.switchOff();
    switchTo(ScreenId::practice());
}

void CaseIndexScreen::paintEvent(QPaintEvent *event)
{
    Screen::paintEvent(event);
    // The lines lie on the window's surface, behind every label, drawn in device pixels (the
    // painter's own scale: a window's, or that of a picture the screen is rendered into).
    QPainter p(this);
    const qreal ratio = p.deviceTransform().m11();
    const int width = std::max(1, static_cast<int>(std::lround(kChartLineWidthPx * ratio)));
    p.scale(1 / ratio, 1 / ratio);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(toQColor(kChartLineColour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const ChartLine &line : chartLines())
        p.drawLine(deviceEnd(line.from, ratio, width), deviceEnd(line.to, ratio, width));
}

bool CaseIndexScreen::focusNextPrevChild(bool next)
{
    // Until the keyboard has moved the focus, the label that holds it shows no frame; the first
    // Tab then starts at the first case, the first Shift+Tab at "练习".
    QWidget *focused = focusWidget();
    const bool framed = std::any_of(m_clickable.begin(), m_clickable.end(),
                                    [focused](ClickableLabel *l) { return l == focused && l->showsFocusFrame(); });
    if (!framed && !m_clickable.empty()) {
        (next ? m_clickable.front() : m_clickable.back())->takeKeyboardFocus(next ? Qt::TabFocusReason
                                                                                  : Qt::BacktabFocusReason);
        return true;
    }
    return Screen::focusNextPrevChild(next);
}
