#pragma once

#include "clock/clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// A clock whose time moves only when it is told to: advance() runs every tick that falls due, in
// the order of their times, each one to its end before the next, as the program's one thread
// would. A tick costs no time (a synchronous sound is taken to return at once). Timers due at the
// same moment tick in the order they were started.
class SteppedClock final : public Clock {
public:
    SteppedClock() = default;
    SteppedClock(const SteppedClock &) = delete;
    SteppedClock &operator=(const SteppedClock &) = delete;
    ~SteppedClock() override
    {
        for (Entry *e : m_entries)
            e->clock = nullptr;
    }

    std::unique_ptr<Timer> makeTimer(std::string name, int intervalMs, std::function<void()> tick) override
    {
        auto timer = std::make_unique<Entry>(*this, std::move(name), intervalMs, std::move(tick));
        m_entries.push_back(timer.get());
        return timer;
    }

    // Milliseconds since the clock was made.
    std::int64_t now() const { return m_now; }
    std::int64_t elapsedMs() const override { return m_now; }

    // Moves time on by `ms`, running every tick due up to then.
    void advance(std::int64_t ms)
    {
        const std::int64_t until = m_now + ms;
        while (Entry *next = nextDue(until)) {
            m_now = next->due;
            next->due = m_now + next->period();
            next->tick();
        }
        m_now = until;
    }

    // The timers made by this clock that are on now.
    int activeCount() const
    {
        return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](Entry *e) { return e->on; }));
    }

private:
    struct Entry final : Timer {
        Entry(SteppedClock &c, std::string n, int ms, std::function<void()> t)
            : clock(&c), timerName(std::move(n)), intervalMs(ms), tick(std::move(t))
        {
        }
        ~Entry() override
        {
            if (clock)
                std::erase(clock->m_entries, this);
        }
        void start() override
        {
            on = true;
            if (clock) {
                due = clock->m_now + period();
                order = ++clock->m_starts;
            }
        }
        void stop() override { on = false; }
        bool isActive() const override { return on; }
        void setInterval(int ms) override
        {
            intervalMs = ms;
            if (on)
                start();
        }
        int interval() const override { return intervalMs; }
        const std::string &name() const override { return timerName; }
        // A timer of interval 0 ticks as often as the clock can tell: every millisecond.
        std::int64_t period() const { return std::max(intervalMs, 1); }

        SteppedClock *clock;
        std::string timerName;
        int intervalMs;
        std::function<void()> tick;
        bool on = false;
        std::int64_t due = 0;
        std::uint64_t order = 0;
    };

    Entry *nextDue(std::int64_t until) const
    {
        Entry *best = nullptr;
        for (Entry *e : m_entries)
            if (e->on && e->due <= until &&
                (!best || e->due < best->due || (e->due == best->due && e->order < best->order)))
                best = e;
        return best;
    }

    std::vector<Entry *> m_entries;
    std::int64_t m_now = 0;
    std::uint64_t m_starts = 0;
};
