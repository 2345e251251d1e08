/*
 * Base window for each of the program's screens. It sets the title, icon and background colour,
 * and sizes itself to its client area. Leaving a screen asks the shared ScreenSet to show the
 * target before this one hides. Each change of window state or size applies the backdrop rule
 * again, and closing any screen ends the program.
 */
#include "app/screen.h"

#include "app/backdrop.h"
#include "app/geometry.h"
#include "app/screen_set.h"
#include "sound/play_cue.h"

#include <QCloseEvent>
#include <QEvent>

Screen::Screen(ScreenSet &screens, ScreenId id, BgrColor background, IconVariant icon)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_screens(screens), m_id(id)
{
    setObjectName(formName(id));
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(computerIcon(icon));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(background));
    setPalette(pal);
    setAutoFillBackground(true);
    // The frame may be resized; the layout stays where the twips put it.
    resize(clientSize());
}

void Screen::switchTo(ScreenId target)
{
    // Switching to itself would show and then hide this same window. Once ending has begun, no
    // screen is made or shown.
    if (target == m_id || m_screens.isEnding())
        return;
    m_screens.arrive(target);
    hide();
}

void Screen::applyBackdropRule()
{
    if (m_screens.isEnding())
        return;
    const Qt::WindowStates state = windowState();
    // When this screen is minimised the backdrop is hidden, and in the normal state it stands
    // behind. A maximised or full-screen window leaves it as it is.
    if (state & Qt::WindowMinimized)
        m_screens.backdrop().hide();
    else if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_screens.backdrop().showBehind();
}

void Screen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        applyBackdropRule();
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyBackdropRule();
}

void Screen::closeEvent(QCloseEvent *event)
{
    // The close is accepted even while ending, so the window always goes.
    event->accept();
    if (m_screens.isEnding())
        return;
    if (closePlaysStopCue())
        playCue(Cue::Stop, PlayMode::NoDefault);
    m_screens.endProgram();
}
