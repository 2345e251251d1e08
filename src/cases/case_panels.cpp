/*
 * Turns a press of a case button into changes of what the screen shows: the monitor sweep is
 * stopped, the strip area switches to a still picture as the button's ButtonEffect says, and the
 * panel and the answer box's place and width are set to match. m_view holds the resulting state;
 * monitorShown sets its still back to 0.
 */
#include "cases/case_panels.h"

#include "common/check.h"

#include <algorithm>

namespace {

constexpr int kPaperStrip = 2;

const ButtonEffect &effectOf(CaseItem item)
{
    // Linear search of the effect table; an item with no entry fails QUORVEL_CHECK.
    const auto *found = std::find_if(std::begin(kButtonEffects), std::end(kButtonEffects),
                                     [item](const ButtonEffect &e) { return e.item == item; });
    QUORVEL_CHECK(found != std::end(kButtonEffects));
    return *found;
}

} // namespace

CasePanels::CasePanels(const CaseRecord &record, MonitorSweep &sweep) : m_record(record), m_sweep(sweep)
{
    // The answer box starts at the record's own place, at analysis width.
    m_view.answer = {record.answerLeft, record.answerTop, kAnswerAnalysisWidth, kAnswerHeight};
}

void CasePanels::press(CaseItem item)
{
    m_sweep.stop();
    const ButtonEffect &effect = effectOf(item);
    switch (effect.strip) {
    case StripEffect::PaperStrip:
        showStill(kPaperStrip);
        break;
    case StripEffect::ItemPicture:
        showStill(m_record.picture(item));
        break;
    case StripEffect::PaperUnlessKept:
        // A record that keeps its strip leaves the strip area as it is.
        if (!m_record.causesKeepsStrip)
            showStill(kPaperStrip);
        break;
    }
    switch (effect.panel) {
    case PanelEffect::Unchanged:
        break;
    case PanelEffect::Analysis:
        m_view.panel = PanelView::Analysis;
        m_view.answer.left = kAnswerAnalysisLeft;
        m_view.answer.width = kAnswerAnalysisWidth;
        break;
    case PanelEffect::Causes:
    case PanelEffect::Treatment:
        m_view.panel = effect.panel == PanelEffect::Causes ? PanelView::Causes : PanelView::Treatment;
        m_view.answer.left = kAnswerWideLeft;
        m_view.answer.width = kAnswerWideWidth;
        break;
    }
    // The answer text follows every press, even one that leaves the panel unchanged.
    m_view.text = item;
}

void CasePanels::monitorShown() { m_view.still = 0; }

void CasePanels::showStill(int slot)
{
    // The sweep's cover, bar and strip are all hidden before the still slot is set.
    m_sweep.setCoverVisible(false);
    m_sweep.setBarVisible(false);
    m_sweep.setStripVisible(false);
    m_view.still = slot;
}
