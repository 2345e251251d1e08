#pragma once

#include "clock/clock.h"
#include "sweep/sweep_tables.h"

#include <memory>

// What the sweep asks of the screen that shows it.
class SweepHost {
public:
    virtual ~SweepHost() = default;
    // The sweep's positions or visibility changed: draw them when the screen next paints.
    virtual void sweepChanged() = 0;
    // Draw them now: a synchronous cue is about to block the thread.
    virtual void paintSweepNow() = 0;
    virtual void playBeat(SoundCue cue) = 0;
    // The screen's music loop, and its music cue started in the background.
    virtual void setMusicLoopOn(bool on) = 0;
    virtual void startMusic() = 0;
    // The screen's other strip pictures, which lie where the strip lies.
    virtual void hideOtherStrips() = 0;
};

// The bedside-monitor animation over a still strip picture. Phase 1 (the "uncover" timer) slides a
// yellow cover off the strip from left to right, 100 twips a tick, with the erase bar at its left
// edge; phase 2 (the "sweep" timer) sends the erase bar alone across the strip again and again. Whenever the tested
// position lands exactly on a beat mark, the mark's cue sounds; the beat cue is synchronous, so the
// whole sweep stands still for the beep.
//
// Positions are whole twips, always multiples of 100, held here and only drawn by the screen. Both
// timers tick every 10 ms on the screen's clock; a tick allocates nothing.
class MonitorSweep {
public:
    enum class State { Idle, Uncovering, Sweeping, UncoveringOverSweeping };

    static constexpr int kTickMs = 10;

    MonitorSweep(const SweepConfig &config, SweepHost &host, Clock &clock);
    MonitorSweep(const MonitorSweep &) = delete;
    MonitorSweep &operator=(const MonitorSweep &) = delete;

    // A case screen's arrival: everything shown again, both positions 0, phase 1 on.
    void activate();
    // The monitor button "心电图监测": strip, bar and cover shown, phase 1 on; positions and
    // phase 2 kept.
    void start();
    // Phase 1 on where it stands, nothing else changed: the title's demonstration and a case
    // screen's creation, before any arrival.
    void resume();
    // A panel button: music if the sweep was running, both timers off, positions 0, music loop on.
    void stop();
    // Leaving the screen: both timers off, nothing else.
    void halt();
    // A click on the erase bar where the case handles it: bar hidden, phase 1 on.
    void barClicked();

    // One tick of each phase, as its timer gives it.
    void tickUncover();
    void tickSweep();

    int coverLeft() const { return m_coverLeft; }
    int barLeft() const { return m_barLeft; }
    bool coverVisible() const { return m_coverVisible; }
    bool barVisible() const { return m_barVisible; }
    bool stripVisible() const { return m_stripVisible; }
    State state() const;
    const SweepConfig &config() const { return m_config; }
    const Timer &uncoverTimer() const { return *m_uncoverTimer; }
    const Timer &sweepTimer() const { return *m_sweepTimer; }

    // The screen's own changes of what shows (the title's hidden bar, a case's panels).
    void setCoverVisible(bool visible);
    void setBarVisible(bool visible);
    void setStripVisible(bool visible);

private:
    void beatTest(int position, std::span<const BeatMark> marks);

    const SweepConfig &m_config;
    SweepHost &m_host;
    std::unique_ptr<Timer> m_uncoverTimer;
    std::unique_ptr<Timer> m_sweepTimer;
    int m_coverLeft = 0;
    int m_barLeft = 0;
    bool m_coverVisible = true;
    bool m_barVisible = true;
    bool m_stripVisible = true;
};
