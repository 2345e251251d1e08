#pragma once

#include "base/screen.h"
#include "monitor/monitor_panel.h"

#include <memory>

class MonitorView;
class QLabel;
class QLineEdit;
class QPushButton;

// The opening screen (object name "Form1"): a demonstration monitor across the top, the program's
// title in large type, the edition mark and the publisher's name, two captions changing colour
// every 555 ms. A click almost anywhere opens case 1; closing it ends the program at once, in
// silence.
class TitleScreen : public Screen {
    Q_OBJECT
public:
    explicit TitleScreen(Navigator &navigator);

    // The move to case 1: the demonstration sweep stops, then case 1 is shown. No cue.
    void leave();

    const MonitorSweep &sweep() const { return m_monitor.sweep(); }
    const MonitorPanel &monitorPanel() const { return m_monitor; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *publisherLabel() const { return m_publisher; }
    QLabel *latinPublisherLabel() const { return m_latinPublisher; }
    MonitorView *monitor() const { return m_monitor.view(); }
    QPushButton *editionButton() const { return m_editionButton; }
    QLineEdit *editionBox() const { return m_editionBox; }
    const Timer &colourTimer() const { return *m_colourTimer; }

    // One colour step of the publisher line and of the title.
    void colourStepTick();

protected:
    bool closePlaysStopCue() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves a caption's colour one step on through its three colours.
    void stepCaptionColour(QLabel *label, int color1, int color2, int color3);

    MonitorPanel m_monitor;
    std::unique_ptr<Timer> m_colourTimer;
    QLabel *m_publisher = nullptr;      // Label1
    QLabel *m_title = nullptr;          // Label2
    QLabel *m_latinPublisher = nullptr; // Label3
    QPushButton *m_editionButton = nullptr; // Command1
    QLineEdit *m_editionBox = nullptr;      // Text1
};
