#pragma once

#include "base/navigator.h"
#include "base/screen_id.h"
#include "common/colour_values.h"
#include "common/icon_variant.h"

#include <QMargins>
#include <QWidget>

// A screen of the program: a top-level window with the caption "Quorvel", a fixed client area of
// 632 × 453 pixels laid out in twips, centred on its first showing, a frame that can be resized
// and minimised but not maximised, its icon, its background colour and its own taskbar button.
//
// Its steps: load (once, when created), activation (on every arrival through switchTo — window
// focus changes are not arrivals), the backdrop rule on every size or state change, and the exit
// rule when the user closes it.
class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(Navigator &navigator, ScreenId id, BgrColor background, IconVariant icon = IconVariant::Computer);

    ScreenId id() const { return m_id; }
    Navigator &navigator() const { return m_navigator; }

    // The one way of moving between screens: the target is shown (with its creation, resize and
    // activation steps) before this screen is hidden, so the desktop never shows between them.
    void switchTo(ScreenId target);

    // Centres the window on the display, its frame included. Before the window is first shown the
    // frame the window manager will draw is not known: with `frameKnown` false the window is
    // centred by the given frame, then centred again by the real one as soon as that is drawn.
    void centreOnDisplay(const QMargins &frame, bool frameKnown);
    // The frame the window manager draws around the window; null while it draws none (or none yet).
    QMargins drawnFrame() const;

    // Called by the navigator.
    void runLoad() { onLoad(); }
    void runActivate() { onActivate(); }
    bool hasBeenShown() const { return m_shownBefore; }
    void markShown() { m_shownBefore = true; }

protected:
    // Once, when the screen is created.
    virtual void onLoad() {}
    // Every time the screen becomes the shown screen.
    virtual void onActivate() {}
    // Whether closing this screen plays the stop cue before the program ends.
    virtual bool closePlaysStopCue() const { return true; }

    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyBackdropRule();
    // The layout is fixed: a window manager that maximises the window anyway gets it back at its
    // own size, centred as before.
    void keepFixedSize();
    void centreAgainOnDrawnFrame();

    Navigator &m_navigator;
    ScreenId m_id;
    bool m_shownBefore = false;
    QMargins m_frame;            // the frame the window was last centred by
    bool m_frameAssumed = false; // not yet the one the window manager drew
};
