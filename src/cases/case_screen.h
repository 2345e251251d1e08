#pragma once

#include "base/screen.h"
#include "monitor/monitor_panel.h"
#include "sound/music_loop.h"

struct CaseRecord;
class MonitorView;
class QPushButton;

// One case study screen, configured by its case's record: Form2 .. Form27 for cases 1 to 26,
// Form31 for case 27. It opens on its monitor: the strip of the case uncovered and swept, with a
// beep at every QRS complex.
class CaseScreen : public Screen {
    Q_OBJECT
public:
    CaseScreen(Navigator &navigator, const CaseRecord &record);

    const CaseRecord &record() const { return m_record; }
    int caseNumber() const;
    MusicLoop &musicLoop() { return m_music; }
    MonitorSweep &sweep() { return m_monitor.sweep(); }
    MonitorView *monitor() const { return m_monitor.view(); }
    QPushButton *monitorButton() const { return m_monitorButton; }

    // Leaving the case: the sweep halts, the music loop is switched off, the stop cue plays to its
    // end, then the target is shown.
    void leaveTo(ScreenId target);
    // Command14: the next case, or the quiz after the last case.
    void goNext();
    // Command15: the case index.
    void goToIndex();

protected:
    void formLoad() override;
    void formActivate() override;

private:
    const CaseRecord &m_record;
    MusicLoop m_music;
    MonitorPanel m_monitor;
    QPushButton *m_monitorButton = nullptr; // Command1
};
