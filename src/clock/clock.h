#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// An interval timer of a screen: while on, it calls its tick every interval on the program's one
// thread. Ticks that fall due while the thread is busy come as one late tick, never as a burst.
class Timer {
public:
    virtual ~Timer() = default;
    // On, with the first tick one interval from now; a timer already on starts its interval again.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    // What the timer is for ("sweep", "credits", "music"…), for whoever reads a trace or a test.
    virtual const std::string &name() const = 0;
};

// Where a screen's timers come from. The program's clock gives precise Qt timers; a test gives a
// clock it advances by hand, tick by tick, so that hours pass in moments and every run repeats.
class Clock {
public:
    virtual ~Clock() = default;
    // A timer, off, that calls `tick` every `intervalMs` while it is on.
    virtual std::unique_ptr<Timer> makeTimer(std::string name, int intervalMs, std::function<void()> tick) = 0;
    // Milliseconds on a steady count, for measuring how long something took (never the time of day).
    virtual std::int64_t elapsedMs() const = 0;
};
