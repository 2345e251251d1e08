#include "base/screen.h"

#include "base/colour_conversion.h"
#include "base/geometry.h"
#include "base/icons.h"
#include "base/keyboard_rule.h"
#include "sound/play_cue.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMoveEvent>
#include <QScreen>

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

QMargins Screen::drawnFrame() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

namespace {

// Where a window's frame stands when the window is centred on the display.
QPoint centredFrameTopLeft(const QMargins &frame)
{
    const QScreen *display = QGuiApplication::primaryScreen();
    if (!display)
        return {};
    const QSize outer = clientSize().grownBy(frame);
    const QRect area = display->geometry();
    return area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

} // namespace

void Screen::centreOnDisplay(const QMargins &frame, bool frameKnown)
{
    m_frame = frame;
    m_frameAssumed = !frameKnown;
    move(centredFrameTopLeft(frame)); // a window's position is that of its frame
}

void Screen::centreAgainOnDrawnFrame()
{
    if (!m_frameAssumed || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins drawn = drawnFrame();
    if (drawn.isNull())
        return;
    m_frameAssumed = false;
    m_frame = drawn;
    const QPoint centred = centredFrameTopLeft(drawn);
    if (frameGeometry().topLeft() != centred)
        move(centred);
}

void Screen::keepFixedSize()
{
    const Qt::WindowStates state = windowState();
    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(clientSize());
    // By the frame of the normal state: while the window manager puts the window back, the frame
    // it reports may still be that of the maximised window.
    centreOnDisplay(m_frame, !m_frameAssumed);
}

void Screen::applyBackdropRule()
{
    // Only the screen shown speaks for the backdrop. A screen just left may still hear from the
    // window manager: minimised by the user while it was being left, its new state arrives after
    // the next screen is up.
    if (m_navigator.isEnding() || !isVisible())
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
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        QMetaObject::invokeMethod(this, &Screen::keepFixedSize, Qt::QueuedConnection);
    applyBackdropRule();
}

void Screen::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    centreAgainOnDrawnFrame();
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreAgainOnDrawnFrame();
    applyBackdropRule();
}

void Screen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A screen left behind gives back its window's pixels (1.1 MB each, 30 screens), which the
    // window system would otherwise keep for it until the program ends. Shown again, it is
    // painted whole before it appears. A minimised screen keeps them: it is still shown.
    if (!event->spontaneous() && !isVisible())
        if (QBackingStore *store = backingStore())
            store->resize(QSize(1, 1));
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
