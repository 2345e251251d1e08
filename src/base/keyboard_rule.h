#pragma once

#include <QList>

class QWidget;

// The keyboard on every screen of the program: Tab and Shift+Tab move the focus in the order of
// the screen's layout, Space and Enter press the focused button, and the focus frame shows only
// while the focus has come by keyboard. A screen reached by keyboard (Enter on the button that
// leads there) shows the frame on its first button at once; a screen reached by mouse shows none
// until Tab is pressed, and a mouse press anywhere puts the frame away again.

// Sets the rule up for the whole program; every screen does so when it is made, and only the first
// call acts.
void installKeyboardRule();

// The Tab order of a screen's controls: `order` in turn. Give every control that Tab reaches;
// those hidden at the moment are passed over.
void setLayoutTabOrder(const QList<QWidget *> &order);

// Whether the last thing the user did was done with the keyboard, so that a focus frame shows.
bool keyboardInUse();
