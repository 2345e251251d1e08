#pragma once

#include "base/credits_ticker.h"
#include "clock/clock.h"

#include <QLabel>

#include <memory>

// The credit line of a screen, whole: the label "Tolvane 制作" (仿宋 14.25 pt bold italic, in
// 0x00C000C0 on the screen's own colour, sized to its text) and the timer that moves it. The
// screen gives the label its object name, the interval and the place a pass starts, and calls
// reset() when its ticker is to start; from then on the line moves by itself, also while the
// screen is hidden. Until the first reset the label stands out of sight and the timer is idle.
class CreditsLine : public QLabel {
    Q_OBJECT
public:
    CreditsLine(QWidget *screen, const QString &labelName, const CreditsTickerSettings &settings, Clock &clock);

    void reset();
    // One tick of the timer.
    void tick();

    const CreditsTicker &ticker() const { return m_ticker; }
    const Timer &timer() const { return *m_timer; }

private:
    void place();

    CreditsTicker m_ticker;
    std::unique_ptr<Timer> m_timer;
};
