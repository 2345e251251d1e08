#pragma once

#include "app/screen_set.h"
#include "sound/sdl_player.h"

#include <QObject>

#include <memory>
#include <optional>

class HistoryStore;
struct StoreProblem;

// What the program sets up before its event loop runs: the fonts, the sound player, and the screen
// set. The seven cues are decoded in the background once the first screen has been painted, short
// cues first, and the learner history is opened then too, so that start-up stays as fast; what
// went wrong with its file is said once, over the screen shown. Needs a QApplication.
class Program : private QObject {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Shows the backdrop; the title follows from its timer.
    void start() { m_screens.start(); }
    ScreenSet &screens() { return m_screens; }
    SdlPlayer &player() { return m_player; }
    // The learner history, once opened (null before the title's first paint).
    HistoryStore *history() { return m_history.get(); }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void prepareCues();
    void openHistory();
    void tell(const StoreProblem &problem);

    SdlPlayer m_player;
    bool m_cuesPrepared = false;
    ScreenSet m_screens;
    std::unique_ptr<HistoryStore> m_history;
};

// The command line's options that need no window (see history/command_line.h): the exit status,
// or none when the program is to start. Needs no QApplication and no display.
std::optional<int> runWindowlessOptions(int argc, char *argv[]);

// Paints what has changed on the screens now, without running timers or input: a synchronous
// sound then freezes the picture where the sound belongs.
void paintPendingChanges();
