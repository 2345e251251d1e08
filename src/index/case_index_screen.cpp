#include "index/case_index_screen.h"

#include "cases/case_music.h"
#include "sound/play_cue.h"

CaseIndexScreen::CaseIndexScreen(ScreenSet &screens)
    : Screen(screens, ScreenId::index(), 0x0080FF80), m_music(kIndexMusicCue, this)
{
}

void CaseIndexScreen::formActivate()
{
    playCue(m_music.cue(), PlayMode::Async);
    m_music.switchOn();
}

void CaseIndexScreen::openCase(int caseNumber)
{
    m_music.switchOff();
    switchTo(ScreenId::caseScreen(caseNumber));
}

void CaseIndexScreen::openQuiz()
{
    m_music.switchOff();
    switchTo(ScreenId::quiz());
}
