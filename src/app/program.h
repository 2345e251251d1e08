#pragma once

#include "app/screen_set.h"
#include "sound/sdl_player.h"

#include <QObject>

// What the program sets up before its event loop runs: the fonts, the sound player, and the screen
// set. The seven cues are decoded in the background once the first screen has been painted, short
// cues first. Needs a QApplication.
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

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void prepareCues();

    SdlPlayer m_player;
    bool m_cuesPrepared = false;
    ScreenSet m_screens;
};

// Paints what has changed on the screens now, without running timers or input: a synchronous
// sound then freezes the picture where the sound belongs.
void paintPendingChanges();
