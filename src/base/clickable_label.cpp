/*
 * Makes a label act as a push button. A left press and release inside it, Enter, or a released
 * Space each emit clicked(). A keyboard-focus flag decides whether paintEvent adds the dotted
 * focus frame; focus reasons from the keyboard set it, most others clear it, and a returning
 * window keeps it. The pointing-hand cursor is rebuilt only when the display scale changes,
 * checked at construction, on show and when the window moves to another screen.
 */
#include "base/clickable_label.h"

#include "base/pointing_hand.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

ClickableLabel::ClickableLabel(const QString &caption, QWidget *parent) : ScreenLabel(caption, parent)
{
    setFocusPolicy(Qt::TabFocus);
    // m_cursorScale starts at 0, so this first call sets a cursor for any non-zero scale.
    updateCursor();
}

void ClickableLabel::takeKeyboardFocus(Qt::FocusReason reason)
{
    setFocus(reason);
    // Set after setFocus because focusInEvent clears the flag for a non-keyboard reason. update
    // repaints when the label already had the focus and so got no focus event.
    m_keyboardFocus = true;
    update();
}

void ClickableLabel::updateCursor()
{
    const int scale = pointingHandScale(devicePixelRatioF());
    if (scale == m_cursorScale)
        return;
    m_cursorScale = scale;
    setCursor(pointingHandCursor(scale));
}

bool ClickableLabel::event(QEvent *event)
{
    // Moved to a screen of another scale: the hand is drawn again at that scale.
    if (event->type() == QEvent::ScreenChangeInternal)
        updateCursor();
    return ScreenLabel::event(event);
}

void ClickableLabel::showEvent(QShowEvent *event)
{
    ScreenLabel::showEvent(event);
    updateCursor();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mousePressed = true;
    // Accepted for every button, so presses never pass on to the screen below.
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // A press made elsewhere and released here does not click. A press made here and released
    // outside does not click either.
    const bool pressedHere = m_mousePressed;
    m_mousePressed = false;
    if (pressedHere && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks on the press. Auto-repeat is ignored, so holding the key gives one click.
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    case Qt::Key_Space:
        // As on a button, Space acts when it is let go.
        if (!event->isAutoRepeat())
            m_spacePressed = true;
        event->accept();
        return;
    default:
        ScreenLabel::keyPressEvent(event);
    }
}

void ClickableLabel::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        // exchange clears the flag, so one press gives one click and a release with no press seen
        // gives none.
        if (std::exchange(m_spacePressed, false))
            emit clicked();
        return;
    }
    ScreenLabel::keyReleaseEvent(event);
}

void ClickableLabel::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // The window came back: the frame shows again if the keyboard had put it there.
        break;
    // Other reasons, such as setFocus's default OtherFocusReason, hide the frame.
    default:
        m_keyboardFocus = false;
    }
    ScreenLabel::focusInEvent(event);
    update();
}

void ClickableLabel::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus drops a pending Space, so its release elsewhere cannot click.
    m_spacePressed = false;
    ScreenLabel::focusOutEvent(event);
    update();
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    ScreenLabel::paintEvent(event);
    if (!showsFocusFrame())
        return;
    // A dotted line one pixel inside the border, in the caption's colour.
    QPainter p(this);
    QPen pen(palette().color(QPalette::WindowText), 1);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    // The 0.5 offsets put the 1-pixel pen on whole pixels, two pixels in from each edge.
    p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
}
