#pragma once

#include "app/screen_set.h"
#include "clock/stepped_clock.h"
#include "sound/recording_player.h"

#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

class HistoryStore;
class QTemporaryDir;
class Screen;
class QWidget;

// The whole program, its screens as the screen set runs them, driven by a random stream of what a
// student does: clicks on controls and anywhere, Tab, Shift+Tab, Space, Enter and Escape, minimising
// and restoring, answering the quiz's message, and time going by between them. Time is a stepped
// clock and sounds go to a recording player, so a run depends on its seed alone and repeats exactly.
// After every event the program's rules are checked.
class EventStream {
public:
    explicit EventStream(std::uint64_t seed);
    ~EventStream();
    EventStream(const EventStream &) = delete;
    EventStream &operator=(const EventStream &) = delete;

    // One event and the time after it; then the rules. Empty while they hold, else what broke.
    std::string step();
    // The rules of the program, checked now: empty while they hold, else the first that broke.
    std::string check();

    // A click on one control, as an event of the stream, and the rules after it.
    std::string press(QWidget *control);

    // Every screen shown and every one of their pictures drawn once: the title, each case in each
    // of its views, the index, the quiz and practice, in the order a student walking through them
    // meets them.
    // Empty, or what broke on the way.
    std::string visitEverything();

    // Moves time on, running what falls due, then lets the screens paint.
    void advance(std::int64_t ms);

    std::uint64_t seed() const { return m_seed; }
    long events() const { return m_events; }
    SteppedClock &clock() { return m_clock; }
    ScreenSet &screens() { return *m_screens; }
    // The learner history the stream's screens keep, in a folder of the stream's own.
    HistoryStore &history() { return *m_history; }
    // The quiz's OKs given with an option chosen, as the stream counted them.
    long answersGiven() const { return m_answersGiven; }
    // Practice's strips answered, over all its sessions.
    long practiceAnswersGiven() const { return m_practiceGiven; }
    RecordingPlayer &player() { return m_player; }
    // The screen shown now, or null if not exactly one is.
    Screen *shown() const;
    // The last events, oldest first, for the report of a failure.
    std::string recentEvents() const;
    // How often each kind of event came, and what the run went through.
    std::string summary() const;

private:
    struct PlayAt {
        RecordingPlayer::Play play;
        std::vector<Screen *> visible;
    };

    void click(QWidget *target, QPoint at);
    void key(Screen &screen, int key, bool shift);
    void lateWordOnALeftScreen(Screen &screen);
    void note(std::string event);
    std::string checkPlays();
    std::string checkScreen(Screen &screen, bool isShown);
    std::string checkHistory();
    void answerModalLater();
    std::vector<QWidget *> controls(Screen &screen) const;
    int uniform(int low, int high);
    QPoint pointIn(QSize size);

    std::uint64_t m_seed;
    std::mt19937_64 m_random;
    SteppedClock m_clock;
    RecordingPlayer m_player;
    std::unique_ptr<QTemporaryDir> m_dataFolder;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<ScreenSet> m_screens;
    long m_answersGiven = 0;
    int m_lastAnswered = 0;
    // Practice's answers given over all its sessions, and in the session seen last.
    long m_practiceGiven = 0;
    std::string m_practiceSession;
    int m_practiceInSession = 0;
    std::vector<std::string> m_messagesSeen;
    std::vector<PlayAt> m_plays;
    std::size_t m_checkedPlays = 0;
    bool m_titleLeft = false;
    const Screen *m_lastShown = nullptr;
    long m_events = 0;
    std::deque<std::string> m_recent;
    std::string m_modalFailure;
    // Counts for the summary.
    long m_clicks = 0, m_keys = 0, m_minimised = 0, m_restored = 0, m_lateWords = 0, m_answered = 0, m_moves = 0;
    std::vector<long> m_arrivals = std::vector<long>(32, 0);
    std::array<long, 7> m_cueCounts{};
    int m_undrawnStrips = 0;
};

// VmRSS of this process, in kilobytes.
long residentKilobytes();
