#pragma once

#include "common/clock.h"
#include "sweep/monitor_sweep.h"

#include <memory>

// A sweep timer of a screen: a 10 ms timer of the screen's clock.
class ClockSweepTimer final : public SweepTimer {
public:
    ClockSweepTimer(Clock &clock, std::string name, std::function<void()> tick)
        : m_timer(clock.makeTimer(std::move(name), 10, std::move(tick)))
    {
    }

    void setOn(bool on) override
    {
        if (on && !m_timer->isActive())
            m_timer->start();
        else if (!on)
            m_timer->stop();
    }
    bool isOn() const override { return m_timer->isActive(); }
    const Timer &timer() const { return *m_timer; }

private:
    std::unique_ptr<Timer> m_timer;
};
