#pragma once

#include "app/screen.h"
#include "cases/monitor_sweep.h"
#include "cases/qt_sweep_timer.h"
#include "sound/music_loop.h"

class MonitorView;
class QPushButton;

// One case study screen, configured by its case number: Form2 .. Form27 for cases 1 to 26,
// Form31 for case 27. It opens on its monitor: the strip of the case uncovered and swept, with a
// beep at every QRS complex.
class CaseScreen : public Screen, private SweepHost {
    Q_OBJECT
public:
    CaseScreen(ScreenSet &screens, int caseNumber);

    int caseNumber() const { return m_caseNumber; }
    MusicLoop &musicLoop() { return m_music; }
    MonitorSweep &sweep() { return m_sweep; }
    MonitorView *monitor() const { return m_monitor; }
    QPushButton *monitorButton() const { return m_command1; }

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
    void sweepChanged() override;
    void paintSweepNow() override;
    void playBeat(SoundCue cue) override;
    void setMusicLoopOn(bool on) override;
    void startMusic() override;
    void hideOtherStrips() override;

    int m_caseNumber;
    MusicLoop m_music;
    QtSweepTimer m_timer1;
    QtSweepTimer m_timer2;
    MonitorSweep m_sweep;
    MonitorView *m_monitor = nullptr;
    QPushButton *m_command1 = nullptr;
};
