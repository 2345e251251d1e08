/*
 * Makes the program's clock. Each timer wraps one precise QTimer whose timeout calls the given
 * tick. The process shares one clock instance, made on its first use, and its elapsed count starts
 * at the first call to elapsedMs.
 */
#include "clock/qt_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(std::string name, int intervalMs, std::function<void()> tick) : m_name(std::move(name))
    {
        m_timer.setObjectName(QString::fromStdString(m_name));
        // Coarse timers of 20 s and more are rounded to whole seconds; the music loops keep their
        // exact length and the sweep its 10 ms.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        // The tick is bound to this wrapper's own QTimer, so the connection ends when the wrapper
        // is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
    }

    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    int interval() const override { return m_timer.interval(); }
    const std::string &name() const override { return m_name; }

private:
    std::string m_name;
    QTimer m_timer;
};

} // namespace

std::unique_ptr<Timer> QtClock::makeTimer(std::string name, int intervalMs, std::function<void()> tick)
{
    return std::make_unique<QtTimer>(std::move(name), intervalMs, std::move(tick));
}

Clock &qtClock()
{
    // Made on the first call, and every later caller gets this same clock.
    static QtClock clock;
    return clock;
}

std::int64_t QtClock::elapsedMs() const
{
    // Started inside a static initializer, so the count runs from the first elapsedMs call, not
    // from process start.
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}
