/*
 * Implements the quiz screen's picture boxes and buttons. QuizPictureBox paints its picture at
 * natural size over an optional ground and caches a pixmap rendered for the current device pixel
 * ratio. It drops that pixmap when hidden, and setWidthTwips narrows or widens the box so that a
 * strip is uncovered from the left. OptionButton turns off Qt's auto-exclusivity, so the screen
 * keeps the four options apart itself. WrappingButton lets the style draw the button without text,
 * then draws the caption word-wrapped. DrawButton emits releasedOver after the base release
 * handling.
 */
#include "quiz/quiz_widgets.h"

#include "base/colour_conversion.h"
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
    // With a ground the box fills its whole rect in paintEvent, so Qt need not paint the parent
    // behind it first.
    if (ground)
        setAttribute(Qt::WA_OpaquePaintEvent);
    placeWidget(this, place);
}

void QuizPictureBox::setWidthTwips(int twips)
{
    // An unchanged width returns early, so a wipe tick that does not move the edge costs no resize
    // or repaint.
    if (twips == m_widthTwips)
        return;
    m_widthTwips = twips;
    resize(twipsToPixels(twips), height());
}

void QuizPictureBox::addCalipers()
{
    // A box gets at most one overlay; a second call keeps the first.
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
    // The picture is rendered again when no pixmap is cached (first show, or after hideEvent) or
    // the cached one was made for another ratio, as after a move to a screen of another scale.
    if (m_pixmap.isNull() || !qFuzzyCompare(m_pixmap.devicePixelRatio(), ratio))
        m_pixmap = quizPixmap(m_picture, ratio);
    p.drawPixmap(0, 0, m_pixmap);
}

void QuizPictureBox::hideEvent(QHideEvent *event)
{
    // Releasing the pixmap frees its memory while hidden; the next paintEvent renders it again.
    m_pixmap = QPixmap();
    QWidget::hideEvent(event);
}

OptionButton::OptionButton(const QString &name, QWidget *screen) : QRadioButton(screen)
{
    setObjectName(name);
    // Left on, Qt would keep the four sibling radio buttons exclusive, and unchecking the last
    // chosen one would be refused.
    setAutoExclusive(false);
}

WrappingButton::WrappingButton(QWidget *screen) : QPushButton(screen) {}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the text cleared, the style draws only the bevel and focus frame, leaving the caption
    // to the wrapped drawItemText below.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option); // the button and its focus frame
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    p.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                   QPalette::ButtonText);
}

DrawButton::DrawButton(QWidget *screen) : WrappingButton(screen) { setObjectName(QStringLiteral("Command101")); }

void DrawButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is taken before the base handler, which may emit clicked and run the draw.
    const bool over = rect().contains(event->position().toPoint());
    // The left button's release first makes its click (the draw), as a push button does.
    WrappingButton::mouseReleaseEvent(event);
    if (over)
        emit releasedOver();
}
