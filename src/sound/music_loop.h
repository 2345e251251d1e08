#pragma once

#include "clock/clock.h"
#include "sound/sound_cue.h"

#include <QObject>

#include <memory>

// A screen's music loop: while on, every interval it restarts the screen's music cue
// from the beginning, in the background. Switching on plays nothing by itself; the first restart
// comes one interval later. Switching off leaves music that is sounding to play on.
class MusicLoop : public QObject {
    Q_OBJECT
public:
    MusicLoop(Cue music, Clock &clock, QObject *parent = nullptr);

    void switchOn();
    void switchOff();
    bool isOn() const { return m_timer->isActive(); }
    Cue cue() const { return m_cue; }
    int intervalMs() const { return m_timer->interval(); }
    const Timer &timer() const { return *m_timer; }

    // One tick of the loop: the music starts again from its beginning.
    void tick();

private:
    Cue m_cue;
    std::unique_ptr<Timer> m_timer;
};
