#pragma once

#include "app/screen.h"

// Form1, the opening screen. A click almost anywhere on it opens case 1; closing it ends the
// program at once, in silence.
class TitleScreen : public Screen {
    Q_OBJECT
public:
    explicit TitleScreen(ScreenSet &screens);

    // The move to case 1: the demonstration monitor stops, then case 1 is shown. No cue.
    void leave();

protected:
    bool closePlaysStopCue() const override { return false; }
    void mouseReleaseEvent(QMouseEvent *event) override;
};
