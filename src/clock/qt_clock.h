#pragma once

#include "clock/clock.h"

// The program's clock: every timer a precise Qt timer on the program's thread.
class QtClock final : public Clock {
public:
    std::unique_ptr<Timer> makeTimer(std::string name, int intervalMs, std::function<void()> tick) override;
    std::int64_t elapsedMs() const override;
};

// The one Qt clock of the process, for the program and for screens drawn on their own.
Clock &qtClock();
