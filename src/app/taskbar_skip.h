#pragma once

class QWidget;

// A window that taskbars, window lists and pagers leave out, asked of an X11 window manager by the
// states skip-taskbar and skip-pager of the EWMH. Qt offers no way to ask it on X11 but the window
// type, which also changes how the window manager stacks and focuses the window. Without X11
// (Wayland, the offscreen platform) these do nothing.
//
// Two calls, as the window manager owns the states of a mapped window but reads them from the
// window itself as it maps it, and removes them again when the window is withdrawn (hidden):

// Before each map of `window`: writes the two states into its _NET_WM_STATE, beside those there.
void markSkipTaskbarBeforeMap(QWidget *window);
// After each map: asks the window manager to add the two states, in case it read the window before
// the mark (still busy withdrawing it from the last hide).
void askSkipTaskbarOfManager(QWidget *window);
