#include "cases/case_screen.h"

#include "cases/case_music.h"
#include "sound/play_cue.h"

namespace {

// The sinus and junctional cases 13 to 19 carry the second icon.
IconVariant iconFor(int caseNumber)
{
    return caseNumber >= 13 && caseNumber <= 19 ? IconVariant::ComputerWithTrace : IconVariant::Computer;
}

} // namespace

CaseScreen::CaseScreen(ScreenSet &screens, int caseNumber)
    : Screen(screens, ScreenId::caseScreen(caseNumber), 0x0080FF80, iconFor(caseNumber)),
      m_caseNumber(caseNumber), m_music(caseMusicCue(caseNumber), this)
{
}

void CaseScreen::leaveTo(ScreenId target)
{
    m_music.switchOff();
    playCue(Cue::Stop, PlayMode::NoDefault);
    switchTo(target);
}

void CaseScreen::goNext()
{
    leaveTo(m_caseNumber < kCaseCount ? ScreenId::caseScreen(m_caseNumber + 1) : ScreenId::quiz());
}

void CaseScreen::goToIndex() { leaveTo(ScreenId::index()); }
