#include "sound/music_loop.h"

#include "sound/play_cue.h"

MusicLoop::MusicLoop(Cue music, QObject *parent)
    : QObject(parent), m_cue(music), m_timer(this)
{
    m_timer.setObjectName(QStringLiteral("Timer4"));
    // Coarse timers of 20 s and more are rounded to whole seconds; the loop keeps its exact length.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(musicIntervalMs(music));
    connect(&m_timer, &QTimer::timeout, this, &MusicLoop::tick);
}

void MusicLoop::switchOn()
{
    // Already on: the count goes on, the music is not restarted early.
    if (!m_timer.isActive())
        m_timer.start();
}

void MusicLoop::switchOff() { m_timer.stop(); }

void MusicLoop::tick() { playCue(m_cue, PlayMode::Async); }
