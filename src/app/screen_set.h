#pragma once

#include "app/screen_id.h"

#include <array>
#include <memory>

class Backdrop;
class CuePlayer;
class Screen;

// The program's fixed set of single-instance screens. A screen is created the first time it is
// asked for and lives until the program ends; leaving a screen only hides it.
class ScreenSet {
public:
    ScreenSet();
    ~ScreenSet();
    ScreenSet(const ScreenSet &) = delete;
    ScreenSet &operator=(const ScreenSet &) = delete;

    // Start-up: the black backdrop is shown; its one-shot timer shows the title about 1 ms later.
    void start();

    Backdrop &backdrop();
    // The screen, created (with its load step) on first request.
    Screen &get(ScreenId id);
    // The screen if it has been created, else null.
    Screen *existing(ScreenId id) const;

    // Shows a screen as the one in front: created if needed, centred on its first showing, then
    // its activation step runs. Used by switchTo and for the title at start.
    void arrive(ScreenId id);

    // Ends the program at once: no other screen runs its close step, no timer ticks again.
    void endProgram();
    bool isEnding() const { return m_ending; }

private:
    static std::size_t slot(ScreenId id);
    std::unique_ptr<Screen> create(ScreenId id);

    std::unique_ptr<Backdrop> m_backdrop;
    // Title, cases 1..27, index, quiz.
    std::array<std::unique_ptr<Screen>, 30> m_screens;
    bool m_ending = false;
};
