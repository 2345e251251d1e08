#pragma once

#include "base/geometry.h"
#include "monitor/clock_sweep_timer.h"
#include "strips/strip_pictures.h"
#include "sweep/monitor_sweep.h"

#include <functional>

class MonitorView;
class MusicLoop;
class QWidget;

// A screen's bedside monitor, whole: the sweep's logic, its two 10 ms timers (Timer1, Timer2) and
// the view (Image1 with the cover and the erase bar), wired to each other and to the screen. The
// title and every case screen hold one; the timers and the view are children of the screen.
class MonitorPanel final : private SweepHost {
public:
    // `strip` is where the strip picture lies on the screen. `music` is the screen's music loop,
    // which the sweep switches off when it starts and on when it stops; none on the title.
    MonitorPanel(QWidget *screen, Clock &clock, const SweepConfig &config, StripId picture, const TwipRect &strip,
                 MusicLoop *music = nullptr);
    MonitorPanel(const MonitorPanel &) = delete;
    MonitorPanel &operator=(const MonitorPanel &) = delete;

    MonitorSweep &sweep() { return m_sweep; }
    const MonitorSweep &sweep() const { return m_sweep; }
    MonitorView *view() const { return m_view; }
    // Timer1 and Timer2, the uncovering and the sweeping phase.
    ClockSweepTimer &uncoverTimer() { return m_timer1; }
    const ClockSweepTimer &uncoverTimer() const { return m_timer1; }
    const ClockSweepTimer &sweepTimer() const { return m_timer2; }
    bool timersOff() const { return !m_timer1.isOn() && !m_timer2.isOn(); }

    // The screen's other pictures where the strip lies, hidden whenever the monitor shows again.
    void setHideOtherStrips(std::function<void()> hide) { m_hideOtherStrips = std::move(hide); }

private:
    void sweepChanged() override;
    void paintSweepNow() override;
    void playBeat(SoundCue cue) override;
    void setMusicLoopOn(bool on) override;
    void startMusic() override;
    void hideOtherStrips() override;

    ClockSweepTimer m_timer1;
    ClockSweepTimer m_timer2;
    MonitorSweep m_sweep;
    MonitorView *m_view = nullptr;
    MusicLoop *m_music = nullptr;
    std::function<void()> m_hideOtherStrips;
};
