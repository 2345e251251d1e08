#pragma once

#include "common/colors.h"
#include "common/units.h"

#include <QWidget>

// A frame of a case screen: an etched border in the screen's colour with its caption set into the
// top edge, in the caption's own colour. It is a border only: the controls within its area are
// the screen's own and stand in front of it, and it takes no clicks.
class CaptionedFrame : public QWidget {
    Q_OBJECT
public:
    CaptionedFrame(const QString &name, const QString &caption, const TwipRect &place, BgrColor captionColour,
                   QWidget *screen);

    QString caption() const { return m_caption; }
    QColor captionColour() const { return m_captionColour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_captionColour;
};
