#pragma once

#include "common/colour_values.h"
#include "common/units.h"
#include "strips/quiz_pictures.h"

#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <optional>

class CaliperOverlay;

// The quiz screen's own controls, each a small variation on a Qt widget.

// One of the quiz's pictures in its box: the empty grid, a question strip, the tick or the cross.
// The picture stands at the box's top-left corner at its natural size and is never stretched: a box
// narrower than its picture shows only the left part, a larger one shows its own ground (the
// picture boxes') or nothing (the images') around it. The picture is drawn when the box first shows
// and let go when it hides, so that of the 50 strips only the one in view holds memory.
class QuizPictureBox : public QWidget {
    Q_OBJECT
public:
    QuizPictureBox(QuizPicture picture, const QString &name, const TwipRect &place, QWidget *screen,
                   std::optional<BgrColor> ground = std::nullopt);

    QuizPicture picture() const { return m_picture; }
    // A question strip's width in twips: the wipe uncovers it from the left.
    void setWidthTwips(int twips);
    int widthTwips() const { return m_widthTwips; }

    // Calipers over a question strip (none on the other pictures).
    CaliperOverlay *calipers() const { return m_calipers; }
    void addCalipers();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QuizPicture m_picture;
    std::optional<BgrColor> m_ground;
    int m_widthTwips = 0;
    QPixmap m_pixmap;
    CaliperOverlay *m_calipers = nullptr;
};

// An option button: a click, Space or Enter chooses it, and choosing it again keeps it chosen.
// The screen keeps the four apart by hand, so that all four can also stand unchosen.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString &name, QWidget *screen);

protected:
    void nextCheckState() override { setChecked(true); }
};

// A push button whose caption breaks into lines where it is wider than the button, as the quiz's
// tall, narrow buttons need: "第一" over "道题".
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(QWidget *screen);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The draw button. Besides its click (the left button), it tells of the release of
// any mouse button over it, after the click that the same release may have made.
class DrawButton : public WrappingButton {
    Q_OBJECT
public:
    explicit DrawButton(QWidget *screen);

signals:
    void releasedOver();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
