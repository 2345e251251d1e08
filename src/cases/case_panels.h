#pragma once

#include "catalogue/case_catalogue.h"
#include "common/units.h"
#include "sweep/monitor_sweep.h"

#include <optional>

// The lower part of a case screen: one of three panels.
enum class PanelView {
    Analysis,  // frame1 "图纸分析" with the nine item buttons, frame2 "分析结果" with the answer box
    Causes,    // Frame3 "病因分析" alone, the answer box across it
    Treatment, // Frame4 "相关治疗" alone, the answer box across it
};

// What a case screen shows, as its content buttons leave it.
struct CaseView {
    int still = 0; // the slot of the still picture in the strip area; 0 while the monitor shows
    PanelView panel = PanelView::Analysis;
    TwipRect answer;              // Text1's place and size
    std::optional<CaseItem> text; // the item whose text Text1 holds; nothing at start
    friend bool operator==(const CaseView &, const CaseView &) = default;
};

// Text1 in the paper-analysis panel, and across the causes and treatment panels. Its top and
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

    // A click on the content button of `item`: command11 (HEAD), Command2 … Command10 (P … DIAG,
    // shown only in the analysis panel), Command12 (CAUSE), Command13 (TREAT).
    void press(CaseItem item);
    // The monitor shows again (the screen's activation, Command1): the still picture goes.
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

// The twelve buttons, by the item whose text each puts into Text1.
inline constexpr ButtonEffect kButtonEffects[] = {
    {CaseItem::HEAD, StripEffect::PaperStrip, PanelEffect::Analysis},       // command11 "记录纸分析"
    {CaseItem::P, StripEffect::ItemPicture, PanelEffect::Unchanged},        // Command2 "P波"
    {CaseItem::QRS, StripEffect::ItemPicture, PanelEffect::Unchanged},      // Command3 "QRS波"
    {CaseItem::VR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // Command4 "心室律"
    {CaseItem::PP, StripEffect::ItemPicture, PanelEffect::Unchanged},       // Command5 "PP间距"
    {CaseItem::RR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // Command6 "RR间距"
    {CaseItem::PR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // Command7 "PR间期"
    {CaseItem::AR, StripEffect::ItemPicture, PanelEffect::Unchanged},       // Command8 "心房律"
    {CaseItem::FEAT, StripEffect::PaperStrip, PanelEffect::Analysis},       // Command9 "ECG特征"
    {CaseItem::DIAG, StripEffect::ItemPicture, PanelEffect::Unchanged},     // Command10 "ECG诊断"
    {CaseItem::CAUSE, StripEffect::PaperUnlessKept, PanelEffect::Causes},   // Command12 "病因分析"
    {CaseItem::TREAT, StripEffect::PaperStrip, PanelEffect::Treatment},     // Command13 "相关治疗"
};
