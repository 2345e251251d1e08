#include "title/title_screen.h"

#include <QMouseEvent>

TitleScreen::TitleScreen(ScreenSet &screens) : Screen(screens, ScreenId::title(), 0x0000FFFF) {}

void TitleScreen::leave() { switchTo(ScreenId::caseScreen(1)); }

void TitleScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        leave();
}
