#pragma once

#include "base/screen_label.h"

// A label that is pressed like a button: a left click on it, or Space or Enter while it has the
// keyboard focus, emits clicked(). It shows the pointing hand, drawn for the display's scale.
// It takes the focus by Tab and Shift+Tab only, never by a click, and a dotted focus frame
// inside its box shows only while the focus came there by keyboard; a mouse user never sees one.
class ClickableLabel : public ScreenLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &caption, QWidget *parent = nullptr);

    // Whether the focus frame is drawn now: the label has the focus, and it came by keyboard.
    bool showsFocusFrame() const { return hasFocus() && m_keyboardFocus; }
    // Takes the focus as a Tab or Shift+Tab would give it, frame shown, even if it has it already.
    void takeKeyboardFocus(Qt::FocusReason reason = Qt::TabFocusReason);
    // The scale the pointing hand is drawn at now.
    int cursorScale() const { return m_cursorScale; }

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateCursor();

    bool m_mousePressed = false;
    bool m_spacePressed = false;
    bool m_keyboardFocus = false;
    int m_cursorScale = 0;
};
