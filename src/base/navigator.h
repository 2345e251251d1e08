#pragma once

#include "base/screen_id.h"
#include "clock/clock.h"
#include "clock/qt_clock.h"

// What a screen asks of the program around it: to bring another screen to the front, to show or
// hide the black backdrop behind the screens, to print a case, to end the program, and the clock
// its timers run on. The screen set answers; screens never see it, so a screen knows no other
// screen's class.
class Navigator {
public:
    virtual ~Navigator() = default;

    // Shows a screen as the one in front: created if needed, centred on its first showing, then its
    // activation step runs.
    virtual void arrive(ScreenId id) = 0;

    virtual void showBackdrop() = 0;
    virtual void hideBackdrop() = 0;

    // Opens the print dialog for case `caseNumber`'s pages over its screen, and returns at once:
    // the screen's timers go on behind the dialog.
    virtual void printCase(int caseNumber) = 0;

    // Ends the program at once: no other screen runs its close step, no timer ticks again.
    virtual void endProgram() = 0;
    virtual bool isEnding() const = 0;

    // Every timer of every screen comes from this clock.
    virtual Clock &clock() = 0;
};

// A navigator for a screen drawn on its own (the gallery, benchmarks, tests): it leads nowhere and
// the program never ends. Its timers run on Qt's clock, or on the one given (a stepped clock that
// is never advanced holds them still).
class StillNavigator final : public Navigator {
public:
    explicit StillNavigator(Clock &clock = qtClock()) : m_clock(clock) {}
    void arrive(ScreenId) override {}
    void showBackdrop() override {}
    void hideBackdrop() override {}
    void printCase(int) override {}
    void endProgram() override {}
    bool isEnding() const override { return false; }
    Clock &clock() override { return m_clock; }

private:
    Clock &m_clock;
};
