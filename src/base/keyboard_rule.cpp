/*
 * Watches every event of the application through one filter object on qApp, and keeps a flag for
 * whether the user last worked by keyboard. Key presses on the focused widget turn the flag on and
 * mouse presses turn it off. Each change sets Qt's WA_KeyboardFocusChange on the window concerned.
 * A window that is shown or activated takes the current flag, so the way of working carries over
 * from one screen to the next.
 */
#include "base/keyboard_rule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class KeyboardRule final : public QObject {
public:
    explicit KeyboardRule(QObject *parent) : QObject(parent) {}

    bool keyboard = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The one event the filter may stop: an Enter that keyPress turns into a click.
            return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                useKeyboard(widget->window(), false);
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            // A screen that comes to the front takes over the way the user is working.
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
                useKeyboard(widget, keyboard);
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool keyPress(QObject *watched, QKeyEvent *key)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The application filter can see the same press again for each parent it propagates to;
        // only the focus widget's delivery counts, so a press is handled once.
        if (!widget || widget != QApplication::focusWidget())
            return false;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Space:
            useKeyboard(widget->window(), true);
            // Tab, Shift+Tab and Space still do their usual work; they only switch the frame on.
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            // The keypad's Enter carries KeypadModifier, which is dropped so that it counts as
            // unmodified.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (!button || modifiers != Qt::NoModifier || !button->isEnabled())
                return false;
            useKeyboard(widget->window(), true);
            // A held key presses once, as Space does.
            if (!key->isAutoRepeat())
                button->click();
            // True stops the event, so no widget acts on this Enter as well; a held key is stopped
            // too, without a further click.
            return true;
        }
        default:
            return false;
        }
    }

    void useKeyboard(QWidget *window, bool on)
    {
        keyboard = on;
        // The flag is recorded first; the attribute is set and the widget repainted only when the
        // window's state actually changes.
        if (window->testAttribute(Qt::WA_KeyboardFocusChange) == on)
            return;
        window->setAttribute(Qt::WA_KeyboardFocusChange, on);
        // The focus widget is repainted so that its frame appears or goes at once.
        if (QWidget *focus = window->focusWidget())
            focus->update();
    }
};

// Becomes null if the application that owns the rule is destroyed, so a later installKeyboardRule
// installs a new one.
QPointer<KeyboardRule> g_rule;

} // namespace

void installKeyboardRule()
{
    // Without a QCoreApplication nothing is installed, and keyboardInUse stays false.
    if (g_rule || !qApp)
        return;
    g_rule = new KeyboardRule(qApp);
    qApp->installEventFilter(g_rule);
}

void setLayoutTabOrder(const QList<QWidget *> &order)
{
    // Links each control to the next; a list of fewer than two sets nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool keyboardInUse() { return g_rule && g_rule->keyboard; }
