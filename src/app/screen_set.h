#pragma once

#include "base/navigator.h"
#include "base/screen_id.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Backdrop;
class CasePrinting;
class HistoryLog;
class Screen;
class UniformSource;

// The program's fixed set of single-instance screens. A screen is created the first time it is
// asked for and lives until the program ends; leaving a screen only hides it.
class ScreenSet final : public Navigator {
public:
    // The screens' timers run on `clock`: Qt's precise timers in the program, a stepped clock in tests.
    explicit ScreenSet(Clock &clock = qtClock());
    ~ScreenSet() override;
    ScreenSet(const ScreenSet &) = delete;
    ScreenSet &operator=(const ScreenSet &) = delete;

    // The source of the quiz's draw, given before the quiz is first shown; by default one seeded
    // from the clock. Tests give one that repeats itself.
    void setQuizSource(std::unique_ptr<UniformSource> source);
    // The seed of practice's draws, given before practice is first shown; by default one from the
    // system's random source. Tests give a fixed one.
    void setPracticeSeed(std::uint64_t seed) { m_practiceSeed = seed; }

    // Where the quiz, practice, the case screens and the record keep and read the learner history. Until it
    // is given (the program opens it once the title has been painted) nothing is kept.
    void setHistory(HistoryLog *history);
    HistoryLog &history();

    // Start-up: the black backdrop is shown; its one-shot timer shows the title about 1 ms later.
    void start();

    Backdrop &backdrop();
    // The screen, created (with its load step) on first request.
    Screen &get(ScreenId id);
    // The screen if it has been created, else null.
    Screen *existing(ScreenId id) const;

    // Used by switchTo, and for the title at start.
    void arrive(ScreenId id) override;
    // The screen shown, brought to the front as it stands (restored if minimised), as when a
    // second start of the program finds this one.
    void bringToFront();
    void showBackdrop() override;
    void hideBackdrop() override;
    void endProgram() override;
    bool isEnding() const override { return m_ending; }
    Clock &clock() override { return m_clock; }

    // The print dialog over the case's screen; what printing needs is made on the first request.
    void printCase(int caseNumber) override;

private:
    static std::size_t slot(ScreenId id);
    std::unique_ptr<Screen> create(ScreenId id);

    Clock &m_clock;
    std::unique_ptr<UniformSource> m_quizSource;
    std::optional<std::uint64_t> m_practiceSeed;
    std::unique_ptr<Backdrop> m_backdrop;
    // Title, cases 1..27, index, quiz, record, practice.
    std::array<std::unique_ptr<Screen>, 32> m_screens;
    std::unique_ptr<HistoryLog> m_history;
    std::unique_ptr<CasePrinting> m_printing;
    bool m_ending = false;
};
