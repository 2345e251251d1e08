#include "sweep/monitor_sweep.h"

namespace {

constexpr int kStep = 100; // twips a tick

} // namespace

MonitorSweep::MonitorSweep(const SweepConfig &config, SweepHost &host, SweepTimer &timer1, SweepTimer &timer2)
    : m_config(config), m_host(host), m_uncoverTimer(timer1), m_sweepTimer(timer2)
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
    m_uncoverTimer.setOn(true);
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
    m_uncoverTimer.setOn(true);
    m_host.sweepChanged();
}

void MonitorSweep::stop()
{
    if (m_uncoverTimer.isOn() || m_sweepTimer.isOn())
        m_host.startMusic();
    m_uncoverTimer.setOn(false);
    m_sweepTimer.setOn(false);
    m_coverLeft = 0;
    m_barLeft = 0;
    m_host.setMusicLoopOn(true);
    m_host.sweepChanged();
}

void MonitorSweep::halt()
{
    m_sweepTimer.setOn(false);
    m_uncoverTimer.setOn(false);
}

void MonitorSweep::barClicked()
{
    m_barVisible = false;
    m_uncoverTimer.setOn(true);
    m_host.sweepChanged();
}

void MonitorSweep::tickUncover()
{
    if (m_config.showBarEachTick)
        m_barVisible = true;
    if (m_coverLeft < m_config.coverLimit) {
        m_coverLeft += kStep;
    } else {
        m_sweepTimer.setOn(true);
        m_uncoverTimer.setOn(false);
    }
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
    const bool one = m_uncoverTimer.isOn();
    const bool two = m_sweepTimer.isOn();
    if (one && two)
        return State::UncoveringOverSweeping;
    if (one)
        return State::Uncovering;
    if (two)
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
