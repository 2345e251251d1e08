#include "index/case_index_screen.h"

#include "catalogue/case_music.h"
#include "sound/play_cue.h"

CaseIndexScreen::CaseIndexScreen(Navigator &navigator)
    : Screen(navigator, ScreenId::index(), colors::kCaseGreen), m_music(kIndexMusicCue, this)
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
