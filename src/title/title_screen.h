#pragma once

#include "app/screen.h"
#include "cases/monitor_sweep.h"
#include "cases/qt_sweep_timer.h"

#include <QTimer>

class MonitorView;
class QLabel;
class QLineEdit;
class QPushButton;

// Form1, the opening screen: a demonstration monitor across the top, the program's title in large
// type, the edition mark and the publisher's name, two captions changing colour every 555 ms.
// A click almost anywhere opens case 1; closing it ends the program at once, in silence.
class TitleScreen : public Screen, private SweepHost {
    Q_OBJECT
public:
    explicit TitleScreen(ScreenSet &screens);

    // The move to case 1: the demonstration sweep stops, then case 1 is shown. No cue.
    void leave();

    const MonitorSweep &sweep() const { return m_sweep; }
    QLabel *titleLabel() const { return m_label2; }
    QLabel *publisherLabel() const { return m_label1; }
    QLabel *latinPublisherLabel() const { return m_label3; }
    MonitorView *monitor() const { return m_monitor; }
    QPushButton *editionButton() const { return m_command1; }
    QLineEdit *editionBox() const { return m_text1; }
    const QTimer &colourTimer() const { return m_timer3; }

    // Timer3: one colour step of the publisher line and of the title.
    void colourStepTick();

protected:
    bool closePlaysStopCue() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the demonstration sweep asks of the screen.
    void sweepChanged() override;
    void paintSweepNow() override;
    void playBeat(SoundCue cue) override;
    void setMusicLoopOn(bool) override {}
    void startMusic() override {}
    void hideOtherStrips() override {}

    void chc(QLabel *label, int color1, int color2, int color3);

    QtSweepTimer m_timer1;
    QtSweepTimer m_timer2;
    MonitorSweep m_sweep;
    QTimer m_timer3;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    MonitorView *m_monitor = nullptr;
    QPushButton *m_command1 = nullptr;
    QLineEdit *m_text1 = nullptr;
};
