/*
 * Ties a monitor sweep to its picture on the screen and to an optional music loop. The sweep is
 * built with the panel as its receiver. The panel repaints the view, plays beat cues and switches
 * the loop on and off.
 */
#include "monitor/monitor_panel.h"

#include "monitor/monitor_view.h"
#include "sound/music_loop.h"
#include "sound/play_cue.h"

MonitorPanel::MonitorPanel(QWidget *screen, Clock &clock, const SweepConfig &config, StripId picture,
                           const TwipRect &strip, MusicLoop *music)
    : m_sweep(config, *this, clock), m_music(music)
{
    m_view = new MonitorView(m_sweep, picture, strip, screen);
    m_view->setObjectName(QStringLiteral("Image1"));
}

// update() lets Qt schedule the paint, while repaint() paints at once.
void MonitorPanel::sweepChanged() { m_view->update(); }
void MonitorPanel::paintSweepNow() { m_view->repaint(); }
void MonitorPanel::playBeat(SoundCue cue) { playCue(cue); }

void MonitorPanel::setMusicLoopOn(bool on)
{
    // Without a music loop, these calls do nothing.
    if (!m_music)
        return;
    if (on)
        m_music->switchOn();
    else
        m_music->switchOff();
}

void MonitorPanel::startMusic()
{
    if (m_music)
        playCue(m_music->cue(), PlayMode::Async);
}

void MonitorPanel::hideOtherStrips()
{
    // The callback is optional. When it is empty, the call does nothing.
    if (m_hideOtherStrips)
        m_hideOtherStrips();
}
