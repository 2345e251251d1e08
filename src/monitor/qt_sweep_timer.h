#pragma once

#include "sweep/monitor_sweep.h"

#include <QObject>
#include <QTimer>

// A sweep timer of a screen: a precise 10 ms Qt timer. Ticks that fall due while the thread is
// blocked by a beep come as one late tick, never as a burst.
class QtSweepTimer final : public SweepTimer {
public:
    template <typename Receiver, typename Slot>
    QtSweepTimer(const QString &name, Receiver *receiver, Slot slot) : m_timer(receiver)
    {
        m_timer.setObjectName(name);
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, receiver, slot);
    }

    void setOn(bool on) override
    {
        if (on && !m_timer.isActive())
            m_timer.start();
        else if (!on)
            m_timer.stop();
    }
    bool isOn() const override { return m_timer.isActive(); }
    const QTimer &timer() const { return m_timer; }

private:
    QTimer m_timer;
};
