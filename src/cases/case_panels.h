#pragma once

#include "catalogue/case_catalogue.h"
#include "common/units.h"
#include "sweep/monitor_sweep.h"

#include <optional>

// The lower part of a case screen: one of three panels.
enum class PanelView {
    Analysis,  // "图纸分析" with the nine item buttons, "分析结果" with the answer box
    Causes,    // "病因分析" alone, the answer box across it
    Treatment, // "相关治疗" alone, the answer box across it
};

// What a case screen shows, as its content buttons leave it.
struct CaseView {
    int still = 0; // the slot of the still picture in the strip area; 0 while the monitor shows
    PanelView panel = PanelView::Analysis;
    TwipRect answer;              // the answer box's place and size
    std::optional<CaseItem> text; // the item whose text the answer box holds; nothing at start
    friend bool operator==(const CaseView &, const CaseView &) = default;
};

// The answer box in the paper-analysis panel, and across the causes and treatment panels. Its top and
// height never change.
inline constexpr int kAnswerAnalysisLeft = 5160;
inline constexpr int kAnswerAnalysisWidth = 4095;
inline constexpr int kAnswerWideLeft = 360;
inline constexpr int kAnswerWideWidth = 8800;
inline constexpr int kAnswerHeight = 2175;

// The rules of a case screen's twelve content buttons. Every press stops the monitor (music if it
// was running, the music loop on either way), then shows a still picture, a panel and a text as
// the button's row in kButtonEffects says. The screen shows the view after each step.
class CasePanels {
public:
    CasePanels(const CaseRecord &record, MonitorSweep &sweep);

    // A click on the content button of `item`; the buttons of P … DIAG show only in the analysis
    // panel.
    void press(CaseItem item);
    // The monitor shows again (the screen's activation, the monitor button): the still picture goes.
    void monitorShown();

    const CaseView &view() const { return m_view; }
    const CaseRecord &record() const { return m_record; }

private:
    void showStill(int slot);

    const CaseRecord &m_record;
    MonitorSweep &m_sweep;
    CaseView m_view;
};

// What one button does to the strip area and to the lower panel.
enum class StripEffect {
    PaperStrip,    // the paper strip, slot 2
    ItemPicture,   // the item's own picture (ItemPicture of the record)
    PaperUnlessKept, // the paper strip, or nothing where the case's CausesKeepsStrip is set
};
enum class PanelEffect { Unchanged, Analysis, Causes, Treatment };

struct ButtonEffect {
    CaseItem item;
    StripEffect strip;
    PanelEffect panel;
};

// The twelve buttons, by the item whose text each puts into the answer box.
inline constexpr ButtonEffect kButtonEffects[] = {
    {CaseItem::HEAD, StripEffect::PaperStrip, PanelEffect::Analysis},       // "记录纸分析"
    {CaseItem::P, StripEffect::ItemPicture, PanelEffect::Unchanged},        // "P波"
    {CaseItem::QRS, StripEffect::ItemPicture, PanelEffect::Unchanged},      // "QRS波"
    {CaseItem::VR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // "心室律"
    {CaseItem::PP, StripEffect::ItemPicture, PanelEffect::Unchanged},       // "PP间距"
    {CaseItem::RR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // "RR间距"
    {CaseItem::PR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // "PR间期"
    {CaseItem::AR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // "心房律"
    {CaseItem::FEAT, StripEffect::PaperStrip, PanelEffect::Analysis},       // "ECG特征"
    {CaseItem::DIAG, StripEffect::ItemPicture, PanelEffect::Unchanged},     // "ECG诊断"
    {CaseItem::CAUSE, StripEffect::PaperUnlessKept, PanelEffect::Causes},   // "病因分析"
    {CaseItem::TREAT, StripEffect::PaperStrip, PanelEffect::Treatment},     // "相关治疗"
};
