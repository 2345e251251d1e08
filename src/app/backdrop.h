#pragma once

#include "clock/clock.h"

#include <QWidget>

#include <memory>

class ScreenSet;

// The black window over the whole display that stands behind the screens (object name "Form28"). It
// has no frame and no taskbar button, takes no input and never becomes the active window. Its
// one-shot timer (1 ms) shows the title.
class Backdrop : public QWidget {
    Q_OBJECT
public:
    explicit Backdrop(ScreenSet &screens);

    // Start-up: the backdrop is shown and its timer starts; its first tick shows the title.
    void startUp();
    // Shows the backdrop behind the screens without activating it; does nothing if it is shown.
    void showBehind();
    const Timer &openTitleTimer() const { return *m_openTitleTimer; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void openTitle();

    ScreenSet &m_screens;
    std::unique_ptr<Timer> m_openTitleTimer;
};
