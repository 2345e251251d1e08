#include "quiz/quiz_widgets.h"

#include "base/colors.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "calipers/caliper_overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

QuizPictureBox::QuizPictureBox(QuizPicture picture, const QString &name, const TwipRect &place, QWidget *screen,
                               std::optional<BgrColor> ground)
    : QWidget(screen), m_picture(picture), m_ground(ground), m_widthTwips(place.width)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    if (ground)
        setAttribute(Qt::WA_OpaquePaintEvent);
    placeWidget(this, place);
}

void QuizPictureBox::setWidthTwips(int twips)
{
    if (twips == m_widthTwips)
        return;
    m_widthTwips = twips;
    resize(twipsToPixels(twips), height());
}

void QuizPictureBox::addCalipers()
{
    if (m_calipers)
        return;
    const QuizPicture picture = m_picture;
    // The paper runs at 25 mm/s from the strip's start at the picture's left edge; while the strip
    // is being uncovered the box is narrower or wider than its picture, so the calipers keep to
    // the picture's own size.
    const QSize size = quizPictureSize(picture);
    m_calipers = new CaliperOverlay(this, {.pxPerSecond = kPxPerSecond,
                                           .startSeconds = 0,
                                           .width = static_cast<double>(size.width()),
                                           .height = static_cast<double>(size.height()),
                                           .traceTop = inkTopOf([picture] { return renderQuizPicture(picture); },
                                                                kPxPerSecond)});
}

void QuizPictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_ground)
        p.fillRect(rect(), toQColor(*m_ground));
    const qreal ratio = devicePixelRatioF();
    if (m_pixmap.isNull() || !qFuzzyCompare(m_pixmap.devicePixelRatio(), ratio))
        m_pixmap = quizPixmap(m_picture, ratio);
    p.drawPixmap(0, 0, m_pixmap);
}

void QuizPictureBox::hideEvent(QHideEvent *event)
{
    m_pixmap = QPixmap();
    QWidget::hideEvent(event);
}

namespace {

constexpr BgrColor kFrameGround = 0x00C0C0C0;
constexpr BgrColor kFrameCaption = 0x000000FF;
constexpr int kCaptionIndent = 8; // pixels
constexpr int kCaptionGap = 2;

} // namespace

QuizFrame::QuizFrame(const QString &caption, const TwipRect &place, QWidget *screen)
    : QWidget(screen), m_caption(caption)
{
    setObjectName(QStringLiteral("Frame1"));
    setFont(screenFont(kSongti, 14.25));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    placeWidget(this, place);
}

void QuizFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(kFrameGround));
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
    p.fillRect(captionRect, toQColor(kFrameGround));
    p.setPen(toQColor(kFrameCaption));
    p.drawText(captionRect, Qt::AlignCenter, m_caption);
}

OptionButton::OptionButton(const QString &name, QWidget *screen) : QRadioButton(screen)
{
    setObjectName(name);
    setAutoExclusive(false);
}

WrappingButton::WrappingButton(QWidget *screen) : QPushButton(screen) {}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option); // the button and its focus frame
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    p.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                   QPalette::ButtonText);
}

DrawButton::DrawButton(QWidget *screen) : WrappingButton(screen) { setObjectName(QStringLiteral("Command101")); }

void DrawButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool over = rect().contains(event->position().toPoint());
    // The left button's release first makes its click (the draw), as a push button does.
    WrappingButton::mouseReleaseEvent(event);
    if (over)
        emit releasedOver();
}
