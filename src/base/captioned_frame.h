#pragma once

#include "common/colour_values.h"
#include "common/units.h"

#include <QWidget>

#include <optional>

// A frame of a screen: an etched border with its caption set into the top edge, in the caption's
// own colour. It is a border only: the controls within its area are the screen's own and stand in
// front of it, and it takes no clicks. Without a ground of its own it shows the screen's colour.
class CaptionedFrame : public QWidget {
    Q_OBJECT
public:
    CaptionedFrame(const QString &name, const QString &caption, const TwipRect &place, BgrColor captionColour,
                   const QFont &font, QWidget *screen, std::optional<BgrColor> ground = std::nullopt);

    QString caption() const { return m_caption; }
    QColor captionColour() const { return m_captionColour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_captionColour;
    std::optional<QColor> m_ground;
};
