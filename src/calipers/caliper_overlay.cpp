/*
 * Lays a Calipers model over a strip picture as a covering child widget: mouse events become
 * pixel-centre points passed to press, move and release, and a repaint and the changed signal
 * follow only when the legs or their visibility differ. An event filter on the picture refits the
 * paper on resize, and one on its window clears shown calipers on a bare Esc. paintEvent draws
 * legs, feet, bar and label from the model's layout, snapped to device pixels. inkTopOf builds a
 * traceTop function that scans a picture image once and caches each column's highest inked row.
 */
#include "calipers/caliper_overlay.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/text.h"

#include <QFontMetricsF>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Dark blue, QBColor(1): apart from the black trace, the red grid and the pictures' own markings.
const QColor kCaliperColour = toQColor(qbColor(1));
// The paper's colour under the label, so that the grid does not run through the figures.
const QColor kLabelGround(255, 251, 245, 235);
constexpr double kFootReach = 2;     // px: how far a foot stands out on each side of its leg
constexpr double kLegWidth = 1;      // px at the picture's natural size
constexpr double kBarWidth = 1.5;

// Wraps the font's metrics in a width callback so the model can size its label without Qt; the
// lambda captures its own copy of the metrics.
CaliperLabelMetrics metricsOf(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return {[metrics](std::string_view text) { return metrics.horizontalAdvance(fromUtf8(text)); }, metrics.height()};
}

} // namespace

// m_font is declared before m_calipers, so it is built first and metricsOf can read it here.
CaliperOverlay::CaliperOverlay(QWidget *picture, CaliperPaper paper)
    : QWidget(picture), m_picture(picture), m_font(screenFont(kSansSerif, 9)), m_calipers({}, metricsOf(m_font))
{
    setObjectName(picture->objectName() + QStringLiteral("Calipers"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // for the cursor over a leg or the bar
    setPaper(std::move(paper));
    picture->installEventFilter(this);
    // The window's filter hears key presses; eventFilter treats any watched object other than the
    // picture as a source of Esc.
    picture->window()->installEventFilter(this);
    show();
}

void CaliperOverlay::setPaper(CaliperPaper paper)
{
    // A size of 0 or less means follow the picture; the flags hold until the next setPaper, so
    // each resize keeps overwriting that dimension in fitPaper.
    m_followWidth = paper.width <= 0;
    m_followHeight = paper.height <= 0;
    fitPaper(std::move(paper));
}

void CaliperOverlay::fitPaper(CaliperPaper paper)
{
    if (m_followWidth)
        paper.width = m_picture->width();
    if (m_followHeight)
        paper.height = m_picture->height();
    m_calipers.setPaper(std::move(paper));
    // The overlay is resized to the whole picture each time, so it always covers it exactly.
    setGeometry(m_picture->rect());
    update();
}

void CaliperOverlay::setCalipersEnabled(bool enabled)
{
    m_enabled = enabled;
    // Transparent to the mouse, presses fall through to the picture beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (!enabled) {
        unsetCursor();
        clear();
    }
}

void CaliperOverlay::clear()
{
    // Nothing to clear: no repaint and no signal.
    if (!m_calipers.shown() && !m_calipers.pressed())
        return;
    const bool wasShown = m_calipers.shown();
    m_calipers.clear();
    unsetCursor();
    update();
    // A dropped press that never became a drag changed nothing visible, so no signal.
    if (wasShown)
        emit changed();
}

QPointF CaliperOverlay::mousePointAt(double seconds, double y) const
{
    const qreal ratio = devicePixelRatioF();
    // Floors to the device pixel's top-left corner, so secondsAt on the returned point lands back
    // in the same pixel. Example: ratio 2, x 10.3 gives floor(20.6)/2 = 10.0.
    return {std::floor(m_calipers.paper().xAt(seconds) * ratio) / ratio, y};
}

double CaliperOverlay::secondsAt(QPointF point) const { return m_calipers.paper().timeAt(pixelCentre(point).x()); }

QPointF CaliperOverlay::pixelCentre(QPointF point) const
{
    // Half a device pixel in logical units: 0.25 at ratio 2.
    const double half = 0.5 / devicePixelRatioF();
    return point + QPointF(half, half);
}

bool CaliperOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::Resize) {
        // Passing the current paper keeps its scale and traceTop; only the followed dimensions
        // change.
        fitPaper(m_calipers.paper());
    } else if (watched != m_picture && event->type() == QEvent::KeyPress) {
        // Esc that no control of the screen took.
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Esc with calipers shown is consumed; anything else goes on to the screen.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_calipers.shown()) {
            clear();
            return true;
        }
    }
    return false;
}

void CaliperOverlay::mousePressEvent(QMouseEvent *event)
{
    // Another button, or a second press while one is held, is passed on unhandled.
    if (event->button() != Qt::LeftButton || m_calipers.pressed()) {
        event->ignore();
        return;
    }
    const QPointF p = pixelCentre(event->position());
    m_calipers.press(p.x(), p.y());
    // Only a bar grip gets the closed hand at once; a leg keeps the resize cursor set while
    // hovering.
    if (m_calipers.gripAt(p.x(), p.y()) == CaliperGrip::Bar)
        setCursor(Qt::ClosedHandCursor);
}

void CaliperOverlay::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = pixelCentre(event->position());
    if (!m_calipers.pressed()) {
        showCursorFor(p);
        return;
    }
    const bool wasShown = m_calipers.shown();
    // The state before the move, so changedBy can tell whether anything drawn moved.
    const double first = m_calipers.firstLeg(), second = m_calipers.secondLeg();
    m_calipers.move(p.x(), p.y());
    changedBy(wasShown, first, second);
}

void CaliperOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_calipers.pressed()) {
        event->ignore();
        return;
    }
    const QPointF p = pixelCentre(event->position());
    const bool wasShown = m_calipers.shown();
    const double first = m_calipers.firstLeg(), second = m_calipers.secondLeg();
    m_calipers.release(p.x(), p.y());
    changedBy(wasShown, first, second);
    // The cursor then follows what lies under the pointer now that the press is gone.
    showCursorFor(p);
}

void CaliperOverlay::changedBy(bool wasShown, double first, double second)
{
    // Exact comparison: a move that leaves both legs and visibility as they were, such as one
    // still within the drag distance, repaints nothing and emits nothing.
    if (m_calipers.shown() == wasShown && m_calipers.firstLeg() == first && m_calipers.secondLeg() == second)
        return;
    update();
    emit changed();
}

void CaliperOverlay::showCursorFor(QPointF point)
{
    switch (m_calipers.gripAt(point.x(), point.y())) {
    case CaliperGrip::FirstLeg:
    case CaliperGrip::SecondLeg:
        setCursor(Qt::SizeHorCursor);
        break;
    case CaliperGrip::Bar:
        setCursor(Qt::OpenHandCursor);
        break;
    case CaliperGrip::None:
        unsetCursor();
        break;
    }
}

void CaliperOverlay::hideEvent(QHideEvent *event)
{
    // Another picture shown, or the screen left; a minimised window is hidden by the window
    // system and keeps its calipers.
    if (!event->spontaneous())
        clear();
    QWidget::hideEvent(event);
}

void CaliperOverlay::paintEvent(QPaintEvent *)
{
    if (!m_calipers.shown())
        return;
    const CaliperLayout l = m_calipers.layout();
    QPainter p(this);

    // Lines of whole device pixels, laid on the device pixels nearest to where they stand, so
    // that they are sharp at every scale; the reading keeps the exact place.
    const qreal ratio = devicePixelRatioF();
    // Widths rounded to whole device pixels, at least one: 1.5 px gives 2 at ratio 1 and 3 at
    // ratio 2.
    auto devicePixels = [ratio](double px) { return std::max(1.0, std::round(px * ratio)); };
    auto snap = [ratio](double at, double widthInDevicePixels) {
        const double device = at * ratio;
        // An odd width is centred on a device pixel's middle, an even one on a pixel boundary, so
        // both edges fall on boundaries. At ratio 1 a 1-px leg at 10.3 goes to 10.5, a 2-px bar at
        // 10.3 to 10.
        return (static_cast<int>(widthInDevicePixels) % 2 ? std::floor(device) + 0.5 : std::round(device)) / ratio;
    };
    const double legWidth = devicePixels(kLegWidth), barWidth = devicePixels(kBarWidth);
    const double halfLeg = legWidth / ratio / 2;
    const double barY = snap(l.barY, barWidth);
    // The foot line sits half a leg width above the bottom edge, so it stays inside the picture.
    const double foot = snap(height() - kLegWidth / 2, legWidth);
    const double left = snap(std::min(l.firstLegX, l.secondLegX), legWidth);
    const double right = snap(std::max(l.firstLegX, l.secondLegX), legWidth);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kCaliperColour, legWidth / ratio, Qt::SolidLine, Qt::FlatCap));
    for (const double x : {left, right}) {
        // The leg runs half its width past the foot's centre line, so with flat caps leg and foot
        // meet without a notch.
        p.drawLine(QPointF(x, barY), QPointF(x, foot + halfLeg));
        p.drawLine(QPointF(x - halfLeg - kFootReach, foot), QPointF(x + halfLeg + kFootReach, foot));
    }
    p.setPen(QPen(kCaliperColour, barWidth / ratio, Qt::SolidLine, Qt::FlatCap));
    // The bar reaches half a leg width past each leg, covering their outer edges.
    p.drawLine(QPointF(left - halfLeg, barY), QPointF(right + halfLeg, barY));

    const QRectF label(l.label.left, l.label.top, l.label.width, l.label.height);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kLabelGround);
    // The ground is filled without a pen before the text, hiding the grid behind it.
    p.drawRect(label);
    p.setFont(m_font);
    p.setPen(kCaliperColour);
    p.drawText(label, Qt::AlignCenter, fromUtf8(l.text));
}

std::function<double(double, double)> inkTopOf(std::function<QImage()> picture, double pxPerSecond,
                                               double startSeconds)
{
    // The highest inked row of each column, in device pixels, read on first use.
    struct Columns {
        std::function<QImage()> picture;
        std::vector<int> tops;
        qreal ratio = 1;
        bool read = false;
    };
    // Shared state lets every copy of the returned function use one scan and one column table.
    auto columns = std::make_shared<Columns>();
    columns->picture = std::move(picture);
    return [columns, pxPerSecond, startSeconds](double from, double to) {
        Columns &c = *columns;
        if (!c.read) {
            const QImage image = c.picture().convertToFormat(QImage::Format_RGB32);
            c.ratio = image.devicePixelRatio();
            // Each column starts at the image height, meaning no ink; rows are scanned bottom to
            // top, so the last write is the highest inked row.
            c.tops.assign(static_cast<std::size_t>(image.width()), image.height());
            for (int y = image.height() - 1; y >= 0; --y) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Paper and grid are light and red; the trace is dark, the markings blue.
                    const int red = qRed(row[x]), blue = qBlue(row[x]);
                    // Dark pixels, or ones clearly bluer than red, count as ink.
                    if (red < 160 || blue > red + 30)
                        c.tops[static_cast<std::size_t>(x)] = y;
                }
            }
            // The image source is released after the single read.
            c.picture = nullptr;
            c.read = true;
        }
        // An image with no columns gives the top edge, 0.
        if (c.tops.empty())
            return 0.0;
        const int last = static_cast<int>(c.tops.size()) - 1;
        // Times map to device-pixel columns clamped into the image; end is kept at least first, so
        // the range is never empty. Example: 100 px/s, ratio 2, start 0, from 0.5 s gives column
        // 100.
        const int first = std::clamp(static_cast<int>(std::floor((from - startSeconds) * pxPerSecond * c.ratio)), 0, last);
        const int end = std::clamp(static_cast<int>(std::ceil((to - startSeconds) * pxPerSecond * c.ratio)), first, last);
        const int top = *std::min_element(c.tops.begin() + first, c.tops.begin() + end + 1);
        // Back to logical pixels; a range with no ink gives the picture's height.
        return top / c.ratio;
    };
}

void clearCalipers(QWidget *screen)
{
    for (CaliperOverlay *calipers : screen->findChildren<CaliperOverlay *>())
        calipers->clear();
}

void clearCalipersOnButtons(QWidget *screen)
{
    for (QPushButton *button : screen->findChildren<QPushButton *>())
        QObject::connect(button, &QPushButton::clicked, screen, [screen] { clearCalipers(screen); });
}
