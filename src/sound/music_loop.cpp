#include "sound/music_loop.h"

#include "sound/play_cue.h"

MusicLoop::MusicLoop(Cue music, Clock &clock, QObject *parent)
    : QObject(parent), m_cue(music), m_timer(clock.makeTimer("music", musicIntervalMs(music), [this] { tick(); }))
{
}

void MusicLoop::switchOn()
{
    // Already on: the count goes on, the music is not restarted early.
    if (!m_timer->isActive())
        m_timer->start();
}

void MusicLoop::switchOff() { m_timer->stop(); }

void MusicLoop::tick() { playCue(m_cue, PlayMode::Async); }
