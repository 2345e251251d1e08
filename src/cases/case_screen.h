#pragma once

#include "base/screen.h"
#include "cases/case_panels.h"
#include "monitor/monitor_panel.h"
#include "sound/music_loop.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CaseRecord;
class AnswerBox;
class HistoryLog;
class CaptionedFrame;
class CreditsLine;
class MonitorView;
class QLabel;
class QPushButton;
class StillPicture;

// One case study screen, built from its case's record (object names "Form2" … "Form27" for cases 1
// to 26, "Form31" for case 27; see formName). From top to bottom: the case title; the strip area,
// showing the monitor (the strip uncovered and swept, a beep at every QRS complex) or one still
// picture; the six command buttons; the paper-analysis panel (nine item buttons and the answer
// box), or the causes or the treatment panel; and the credit line running along the bottom.
// Ctrl+P, wherever the focus is, asks the navigator to print the case's pages; nothing on the
// screen changes.
class CaseScreen : public Screen {
    Q_OBJECT
public:
    CaseScreen(Navigator &navigator, const CaseRecord &record);

    const CaseRecord &record() const { return m_record; }
    int caseNumber() const;
    MusicLoop &musicLoop() { return m_music; }
    MonitorSweep &sweep() { return m_monitor.sweep(); }
    MonitorView *monitor() const { return m_monitor.view(); }
    const MonitorPanel &monitorPanel() const { return m_monitor; }
    const CaseView &view() const { return m_panels.view(); }

    // The controls by role; beside each, the object name the tests and the gallery find it by.
    QLabel *titleLabel() const { return m_title; }           // Label1
    CreditsLine *creditsLine() const { return m_credits; }  // Label2
    QPushButton *monitorButton() const { return m_monitorButton; } // Command1
    QPushButton *nextButton() const { return m_nextButton; }       // Command14
    QPushButton *indexButton() const { return m_indexButton; }     // Command15
    // The content button that shows an item's text: command11, Command2 … Command10, Command12,
    // Command13, as kContentButtons gives them.
    QPushButton *button(CaseItem item) const { return m_buttons[itemIndex(item)]; }
    CaptionedFrame *frame(int number) const { return m_frames[static_cast<std::size_t>(number - 1)]; } // frame1 … Frame4
    // Image2 … Image10 (Image7 on cases 1 and 27); nothing for another slot.
    StillPicture *still(int slot) const;
    AnswerBox *answerBox() const { return m_answer; } // Text1

    // A click on the content button of an item: the monitor stops, then the still picture, the
    // panel and the answer box show as the button's rule says, all in one step.
    void press(CaseItem item);
    // Leaving the case: the sweep halts, the music loop is switched off, the stop cue plays to its
    // end, then the target is shown. The panel, the text and the ticker stay as they are.
    void leaveTo(ScreenId target);
    // The next-case button: the next case, or the quiz after the last case.
    void goNext();
    // "病历检索": the case index.
    void goToIndex();

    // Where each visit is recorded as the screen is left (the item buttons pressed, the time
    // shown); none by default.
    void setHistory(HistoryLog *history) { m_history = history; }

protected:
    void onLoad() override;
    void onActivate() override;

private:
    QPushButton *makeButton(const char *name, const QString &caption, const TwipRect &place);
    void showView();

    const CaseRecord &m_record;
    MusicLoop m_music;
    MonitorPanel m_monitor;
    CasePanels m_panels;
    CreditsLine *m_credits = nullptr;
    QLabel *m_title = nullptr;
    std::array<CaptionedFrame *, 4> m_frames{};
    std::vector<StillPicture *> m_stills; // slot 2 first
    QPushButton *m_monitorButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_indexButton = nullptr;
    std::array<QPushButton *, kCaseItemCount> m_buttons{};
    AnswerBox *m_answer = nullptr;
    std::optional<CaseItem> m_shownText;
    HistoryLog *m_history = nullptr;
    std::int64_t m_arrivedMs = 0;
    std::vector<std::string> m_pressed; // the item buttons pressed on this visit, in order
};
