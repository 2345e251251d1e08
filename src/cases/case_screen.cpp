#include "cases/case_screen.h"

#include "base/fonts.h"
#include "base/geometry.h"
#include "catalogue/case_catalogue.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"

#include <QPushButton>

namespace {

// Image1, the monitor strip: slot 1 at its natural size, at Left 0 and its own Top.
TwipRect monitorStrip(const CaseRecord &record)
{
    const PictureSlot &strip = record.pictures().slot(1);
    return {0, strip.top, strip.width * kTwipsPerPixel, strip.height * kTwipsPerPixel};
}

} // namespace

CaseScreen::CaseScreen(Navigator &navigator, const CaseRecord &record)
    : Screen(navigator, ScreenId::caseScreen(record.number), colors::kCaseGreen, record.icon()), m_record(record),
      m_music(record.musicCue(), this),
      m_monitor(this, record.sweep(), StripId{record.number, 1}, monitorStrip(record), &m_music)
{
    setFont(screenFont(kSongti, 9)); // the buttons' face
    connect(m_monitor.view(), &MonitorView::clicked, this, [this](MonitorView::Part part) {
        // Picture2_Click: only some cases let the erase bar be clicked away.
        if (part == MonitorView::Part::Bar && m_monitor.sweep().config().barClickHides)
            m_monitor.sweep().barClicked();
    });

    m_monitorButton = new QPushButton(QStringLiteral("心电图监测"), this);
    m_monitorButton->setObjectName(QStringLiteral("Command1"));
    placeWidget(m_monitorButton, {0, 2400, 1695, 495});
    connect(m_monitorButton, &QPushButton::clicked, this, [this] { m_monitor.sweep().start(); });
}

int CaseScreen::caseNumber() const { return m_record.number; }

void CaseScreen::formLoad()
{
    // The sweep starts out at the left edge; activation, which follows at once, starts it.
    m_monitor.uncoverTimer().setOn(true);
}

void CaseScreen::formActivate() { m_monitor.sweep().activate(); }

void CaseScreen::leaveTo(ScreenId target)
{
    m_monitor.sweep().halt();
    m_music.switchOff();
    playCue(Cue::Stop, PlayMode::NoDefault);
    switchTo(target);
}

void CaseScreen::goNext()
{
    leaveTo(m_record.number < kCaseCount ? ScreenId::caseScreen(m_record.number + 1) : ScreenId::quiz());
}

void CaseScreen::goToIndex() { leaveTo(ScreenId::index()); }
