#include "base/captioned_frame.h"

#include "base/colour_conversion.h"
#include "base/geometry.h"

#include <QPainter>

namespace {

// Where the caption stands on the top edge, and the gap around it.
constexpr int kCaptionIndent = 8; // pixels
constexpr int kCaptionGap = 2;

} // namespace

CaptionedFrame::CaptionedFrame(const QString &name, const QString &caption, const TwipRect &place,
                               BgrColor captionColour, const QFont &font, QWidget *screen,
                               std::optional<BgrColor> ground)
    : QWidget(screen), m_caption(caption), m_captionColour(toQColor(captionColour))
{
    if (ground) {
        m_ground = toQColor(*ground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    setObjectName(name);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    placeWidget(this, place);
}

void CaptionedFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor ground = m_ground.value_or(palette().color(QPalette::Window));
    if (m_ground)
        p.fillRect(rect(), ground);
    const QFontMetrics metrics(font());
    // The border runs through the middle of the caption's line.
    const int edge = metrics.height() / 2;
    const QRect border(0, edge, width() - 1, height() - edge - 1);
    p.setPen(QColor(128, 128, 128)); // etched: a shadow line with a light line inside it
    p.drawRect(border.adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255));
    p.drawRect(border.adjusted(1, 1, 0, 0));

    const QRect captionRect(kCaptionIndent, 0, metrics.horizontalAdvance(m_caption) + 2 * kCaptionGap,
                            metrics.height());
    p.fillRect(captionRect, ground);
    p.setPen(m_captionColour);
    p.drawText(captionRect, Qt::AlignCenter, m_caption);
}
