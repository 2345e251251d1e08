#pragma once

#include "calipers/calipers.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>

// Calipers over one still strip picture, drawn and fed by the mouse: press and drag to span an
// interval, drag a leg to move it, drag the bar to walk both legs along the strip; a click does
// nothing. Esc clears them, and so does hiding the picture (another picture shown, the screen
// left); a minimised window keeps them.
//
//   auto *calipers = new CaliperOverlay(picture, {.pxPerSecond = kPxPerSecond, .startSeconds = 0});
//   calipers->setCalipersEnabled(false);  // while the strip is being wiped in
//   calipers->clear();                    // a reset, a new draw
//
// The overlay is a child of the picture and covers it, so every control and label that stands in
// front of the picture stands in front of the calipers too, and they never leave the picture. It
// takes the left button's presses on the picture; the picture itself sees none of them.
class CaliperOverlay : public QWidget {
    Q_OBJECT
public:
    // `picture` must already stand on its screen (Esc is heard there). A width or height of 0 in
    // `paper` follows the picture's own size as it changes.
    CaliperOverlay(QWidget *picture, CaliperPaper paper);

    void setPaper(CaliperPaper paper);
    // Off: the calipers are cleared and the mouse goes to the picture as if they were not there.
    void setCalipersEnabled(bool enabled);
    bool calipersEnabled() const { return m_enabled; }
    void clear();
    const Calipers &calipers() const { return m_calipers; }

    // Where a mouse points at a time on the strip: the top-left corner of the device pixel that
    // shows it, in the picture's coordinates.
    QPointF mousePointAt(double seconds, double y) const;
    // The time a mouse at `point` points at: the middle of the device pixel under it.
    double secondsAt(QPointF point) const;

signals:
    // The calipers were drawn out, moved or cleared.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointF pixelCentre(QPointF point) const;
    void fitPaper(CaliperPaper paper);
    void showCursorFor(QPointF point);
    void changedBy(bool wasShown, double first, double second);

    QWidget *m_picture;
    bool m_followWidth = true;
    bool m_followHeight = true;
    QFont m_font;
    Calipers m_calipers;
    bool m_enabled = true;
};

// The top of a strip picture's ink, for CaliperPaper::traceTop: the highest pixel of its trace
// and its markings (anything but the paper and its red grid) between two times, so that the label
// stands clear of the arrows and brackets as well as the waves. `picture` gives the picture as it
// is drawn, at any device pixel ratio; it is asked for once, when the label is first placed.
std::function<double(double fromSeconds, double toSeconds)>
inkTopOf(std::function<QImage()> picture, double pxPerSecond, double startSeconds = 0);

// Clears every caliper overlay on a screen.
void clearCalipers(QWidget *screen);
// Every push button of the screen clears the screen's calipers when it is clicked (by mouse or by
// keyboard). Option buttons leave them: a student may measure again before the answer is given.
void clearCalipersOnButtons(QWidget *screen);
