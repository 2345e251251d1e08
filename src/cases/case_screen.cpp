#include "cases/case_screen.h"

#include "app/fonts.h"
#include "app/geometry.h"
#include "cases/case_music.h"
#include "cases/case_pictures.h"
#include "cases/monitor_view.h"
#include "sound/play_cue.h"

#include <QPushButton>

namespace {

// The sinus and junctional cases 13 to 19 carry the second icon.
IconVariant iconFor(int caseNumber)
{
    return caseNumber >= 13 && caseNumber <= 19 ? IconVariant::ComputerWithTrace : IconVariant::Computer;
}

} // namespace

CaseScreen::CaseScreen(ScreenSet &screens, int caseNumber)
    : Screen(screens, ScreenId::caseScreen(caseNumber), 0x0080FF80, iconFor(caseNumber)), m_caseNumber(caseNumber),
      m_music(caseMusicCue(caseNumber), this),
      m_timer1(QStringLiteral("Timer1"), this, [this] { m_sweep.tickUncover(); }),
      m_timer2(QStringLiteral("Timer2"), this, [this] { m_sweep.tickSweep(); }),
      m_sweep(caseSweep(caseNumber), *this, m_timer1, m_timer2)
{
    setFont(screenFont(kSongti, 9)); // the buttons' face
    // Image1, the monitor strip, at its natural size at Left 0, Top 720; Picture1 and Picture2
    // in front of it.
    const PictureSlot &strip = casePictures(caseNumber).slot(1);
    m_monitor = new MonitorView(m_sweep, StripId{caseNumber, 1},
                                {0, strip.top, strip.width * kTwipsPerPixel, strip.height * kTwipsPerPixel}, this);
    m_monitor->setObjectName(QStringLiteral("Image1"));
    connect(m_monitor, &MonitorView::clicked, this, [this](MonitorView::Part part) {
        // Picture2_Click: only some cases let the erase bar be clicked away.
        if (part == MonitorView::Part::Bar && m_sweep.config().barClickHides)
            m_sweep.barClicked();
    });

    m_command1 = new QPushButton(QStringLiteral("心电图监测"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    placeWidget(m_command1, {0, 2400, 1695, 495});
    connect(m_command1, &QPushButton::clicked, this, [this] { m_sweep.start(); });
}

void CaseScreen::formLoad()
{
    // The sweep starts out at the left edge; activation, which follows at once, starts it.
    m_timer1.setOn(true);
}

void CaseScreen::formActivate() { m_sweep.activate(); }

void CaseScreen::leaveTo(ScreenId target)
{
    m_sweep.halt();
    m_music.switchOff();
    playCue(Cue::Stop, PlayMode::NoDefault);
    switchTo(target);
}

void CaseScreen::goNext()
{
    leaveTo(m_caseNumber < kCaseCount ? ScreenId::caseScreen(m_caseNumber + 1) : ScreenId::quiz());
}

void CaseScreen::goToIndex() { leaveTo(ScreenId::index()); }

void CaseScreen::sweepChanged() { m_monitor->update(); }
void CaseScreen::paintSweepNow() { m_monitor->repaint(); }
void CaseScreen::playBeat(SoundCue cue) { playCue(cue); }

void CaseScreen::setMusicLoopOn(bool on)
{
    if (on)
        m_music.switchOn();
    else
        m_music.switchOff();
}

void CaseScreen::startMusic() { playCue(m_music.cue(), PlayMode::Async); }

// The still pictures of the analysis panels are not on this screen yet; the monitor strip is the
// only picture.
void CaseScreen::hideOtherStrips() {}
