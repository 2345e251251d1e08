#pragma once

#include "common/colour_values.h"

#include <QLabel>

// A label as the screens' tables give it: a caption on an opaque ground in its own colours, aligned
// left or centred at the top of its box, with a single black border line or none. The caption
// stands inside the border.
class ScreenLabel : public QLabel {
    Q_OBJECT
public:
    explicit ScreenLabel(const QString &caption, QWidget *parent = nullptr);

    void setColours(BgrColor background, BgrColor text);
    void setSingleBorder(bool on);
    bool hasSingleBorder() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_border = false;
};
