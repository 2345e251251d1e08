#pragma once

#include "strips/strip_pictures.h"

#include <QPixmap>
#include <QWidget>

class CaliperOverlay;

// One of a case screen's still strip pictures: the picture of its slot at its natural size, at Left
// 0 and the slot's Top. Hidden until a button shows it. The picture is drawn when it first shows
// and let go when it hides, so that only the picture in view holds memory. Calipers lie over it:
// its paper runs at 25 mm/s from the case strip's start at its left edge.
class StillPicture : public QWidget {
    Q_OBJECT
public:
    StillPicture(StripId picture, int top, QWidget *screen);

    StripId picture() const { return m_picture; }
    CaliperOverlay *calipers() const { return m_calipers; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    StripId m_picture;
    QPixmap m_pixmap;
    CaliperOverlay *m_calipers = nullptr;
};
