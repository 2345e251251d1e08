#include "base/screen.h"

#include "base/colors.h"
#include "base/geometry.h"
#include "base/icons.h"
#include "base/keyboard_rule.h"
#include "sound/play_cue.h"

#include <QCloseEvent>
#include <QEvent>

Screen::Screen(Navigator &navigator, ScreenId id, BgrColor background, IconVariant icon)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_navigator(navigator), m_id(id)
{
    setObjectName(formName(id));
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(computerIcon(icon));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(background));
    setPalette(pal);
    setAutoFillBackground(true);
    installKeyboardRule();
    // The frame may be resized; the layout stays where the twips put it.
    resize(clientSize());
}

void Screen::switchTo(ScreenId target)
{
    if (target == m_id || m_navigator.isEnding())
        return;
    m_navigator.arrive(target);
    hide();
}

void Screen::applyBackdropRule()
{
    if (m_navigator.isEnding())
        return;
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        m_navigator.hideBackdrop();
    else if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_navigator.showBackdrop();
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
    event->accept();
    if (m_navigator.isEnding())
        return;
    if (closePlaysStopCue())
        playCue(Cue::Stop, PlayMode::NoDefault);
    m_navigator.endProgram();
}
