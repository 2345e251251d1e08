#pragma once

#include "common/units.h"

// The makers' credit line that crosses a screen from right to left along its bottom edge, over
// and over for the whole run, as plain logic: the label's place in whole twips and the rule of a
// tick. The screen gives the interval, where a pass starts and the label's width, calls reset()
// when its ticker is to start and tick() on every tick of its timer.
struct CreditsTickerSettings {
    int intervalMs = 100;
    int top = 6360; // twips: the row below the screen's panels
    // Where each pass starts: the screen's outer width, so that the label starts wholly right of
    // the client area whatever frame the window manager draws.
    int startLeft = kWindowWidthTwips;
};

class CreditsTicker {
public:
    // Twips the label moves left at every tick.
    static constexpr int kStep = 255;

    explicit CreditsTicker(const CreditsTickerSettings &settings) : m_settings(settings) {}

    // The label's width, which its font decides.
    void setLabelWidth(int twips) { m_labelWidth = twips; }

    // The label to the start of a pass, and the timer at its interval.
    void reset();
    // One tick: a label that has wholly left the screen on the left starts again from the right;
    // then it moves one step left, on that tick too.
    void tick();

    int left() const { return m_left; }
    int top() const { return m_top; }
    int labelWidth() const { return m_labelWidth; }
    // The timer's interval: 0 until the first reset, and a timer of interval 0 does not fire.
    int intervalMs() const { return m_intervalMs; }
    const CreditsTickerSettings &settings() const { return m_settings; }

private:
    CreditsTickerSettings m_settings;
    int m_left = 0;
    int m_top = 0;
    int m_labelWidth = 0;
    int m_intervalMs = 0;
};
