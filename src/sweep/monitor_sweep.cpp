/*
 * Runs the monitor animation's two phases on timers from the screen's clock, holding the positions
 * and visibility flags that the host only draws. Each tick moves a position 100 twips, asks the
 * host to repaint, then matches the tested position against the config's beat marks to play a cue.
 */
#include "sweep/monitor_sweep.h"

namespace {

constexpr int kStep = 100; // twips a tick

// A phase already running keeps its rhythm: its next tick comes when it would have come.
void keepOn(Timer &timer)
{
    if (!timer.isActive())
        timer.start();
}

} // namespace

MonitorSweep::MonitorSweep(const SweepConfig &config, SweepHost &host, Clock &clock)
    : m_config(config), m_host(host),
      m_uncoverTimer(clock.makeTimer("uncover", kTickMs, [this] { tickUncover(); })),
      m_sweepTimer(clock.makeTimer("sweep", kTickMs, [this] { tickSweep(); }))
{
}

void MonitorSweep::activate()
{
    m_coverVisible = true;
    m_barVisible = true;
    m_stripVisible = true;
    m_host.hideOtherStrips();
    m_coverLeft = 0;
    m_barLeft = 0;
    keepOn(*m_uncoverTimer);
    m_host.sweepChanged();
}

void MonitorSweep::start()
{
    m_host.hideOtherStrips();
    m_stripVisible = true;
    m_barVisible = true;
    m_coverVisible = true;
    if (m_config.startStopsMusic)
        m_host.setMusicLoopOn(false);
    keepOn(*m_uncoverTimer);
    m_host.sweepChanged();
}

void MonitorSweep::resume() { keepOn(*m_uncoverTimer); }

void MonitorSweep::stop()
{
    // Checked before the timers stop, so music starts only if a phase was running and a second
    // stop stays silent.
    if (m_uncoverTimer->isActive() || m_sweepTimer->isActive())
        m_host.startMusic();
    m_uncoverTimer->stop();
    m_sweepTimer->stop();
    m_coverLeft = 0;
    m_barLeft = 0;
    m_host.setMusicLoopOn(true);
    m_host.sweepChanged();
}

void MonitorSweep::halt()
{
    m_sweepTimer->stop();
    m_uncoverTimer->stop();
}

void MonitorSweep::barClicked()
{
    m_barVisible = false;
    keepOn(*m_uncoverTimer);
    m_host.sweepChanged();
}

void MonitorSweep::tickUncover()
{
    if (m_config.showBarEachTick)
        m_barVisible = true;
    // On the tick that finds the cover at its limit, phase 2 starts and phase 1 ends, yet the bar
    // still moves and marks are tested; with coverLimit 9600 the cover reaches 9600 on tick 96 and
    // tick 97 hands over.
    if (m_coverLeft < m_config.coverLimit) {
        m_coverLeft += kStep;
    } else {
        keepOn(*m_sweepTimer);
        m_uncoverTimer->stop();
    }
    // The bar wraps on the tick after reaching the limit: with limit 9600 it shows 0, 100, … 9600,
    // then 0, so each mark comes once a pass.
    if (m_barLeft < m_config.barLimitUncover)
        m_barLeft += kStep;
    else
        m_barLeft = 0;
    m_host.sweepChanged();
    const int tested = m_config.uncoverTests == UncoverTest::Cover ? m_coverLeft : m_barLeft;
    beatTest(tested, m_config.uncoverMarks);
}

void MonitorSweep::tickSweep()
{
    if (m_barLeft < m_config.barLimitSweep)
        m_barLeft += kStep;
    else
        m_barLeft = 0;
    m_host.sweepChanged();
    beatTest(m_barLeft, m_config.sweepMarks);
}

void MonitorSweep::beatTest(int position, std::span<const BeatMark> marks)
{
    for (const BeatMark &mark : marks) {
        // Matching is exact, so only multiples of 100 can sound, and the return plays at most one
        // cue a tick.
        if (mark.position == position) {
            // The beep freezes the sweep: the screen must show this tick's positions first.
            if (mark.cue.mode != PlayMode::Async)
                m_host.paintSweepNow();
            m_host.playBeat(mark.cue);
            return;
        }
    }
}

MonitorSweep::State MonitorSweep::state() const
{
    const bool uncovering = m_uncoverTimer->isActive();
    const bool sweeping = m_sweepTimer->isActive();
    // Both run when start() or barClicked() turns phase 1 on while phase 2 keeps going; both ticks
    // then advance m_barLeft.
    if (uncovering && sweeping)
        return State::UncoveringOverSweeping;
    if (uncovering)
        return State::Uncovering;
    if (sweeping)
        return State::Sweeping;
    return State::Idle;
}

void MonitorSweep::setCoverVisible(bool visible)
{
    m_coverVisible = visible;
    m_host.sweepChanged();
}

void MonitorSweep::setBarVisible(bool visible)
{
    m_barVisible = visible;
    m_host.sweepChanged();
}

void MonitorSweep::setStripVisible(bool visible)
{
    m_stripVisible = visible;
    m_host.sweepChanged();
}
