#pragma once

#include "base/geometry.h"
#include "clock/clock.h"
#include "strips/strip_pictures.h"
#include "sweep/monitor_sweep.h"

#include <functional>

class MonitorView;
class MusicLoop;
class QWidget;

// A screen's bedside monitor, whole: the sweep's logic with its two timers on the screen's clock,
// and the view (the strip with the cover and the erase bar, object name "Image1"), wired to each
// other and to the screen. The title and every case screen hold one; the view is a child of the
// screen.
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
    bool timersOff() const { return m_sweep.state() == MonitorSweep::State::Idle; }

    // The screen's other pictures where the strip lies, hidden whenever the monitor shows again.
    void setHideOtherStrips(std::function<void()> hide) { m_hideOtherStrips = std::move(hide); }

private:
    void sweepChanged() override;
    void paintSweepNow() override;
    void playBeat(SoundCue cue) override;
    void setMusicLoopOn(bool on) override;
    void startMusic() override;
    void hideOtherStrips() override;

    MonitorSweep m_sweep;
    MonitorView *m_view = nullptr;
    MusicLoop *m_music = nullptr;
    std::function<void()> m_hideOtherStrips;
};
