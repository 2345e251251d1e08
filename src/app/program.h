#pragma once

#include "app/screen_set.h"
#include "sound/sdl_player.h"

// What the program sets up before its event loop runs: the fonts, the sound player with the seven
// cues decoding in the background, and the screen set. Needs a QApplication.
class Program {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Shows the backdrop; the title follows from its timer.
    void start() { m_screens.start(); }
    ScreenSet &screens() { return m_screens; }
    SdlPlayer &player() { return m_player; }

private:
    SdlPlayer m_player;
    ScreenSet m_screens;
};

// Paints what has changed on the screens now, without running timers or input: a synchronous
// sound then freezes the picture where the sound belongs.
void paintPendingChanges();
