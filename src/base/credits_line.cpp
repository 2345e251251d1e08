/*
 * A credits label that moves across its screen as a CreditsTicker advances. The ticker holds the
 * position in twips; the clock's timer calls tick, and tick moves the label there. reset restarts
 * both the ticker and the timer, with the interval taken from the ticker.
 */
#include "base/credits_line.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"

namespace {

constexpr BgrColor kCreditsColour = 0x00C000C0;

} // namespace

CreditsLine::CreditsLine(QWidget *screen, const QString &labelName, const CreditsTickerSettings &settings,
                         Clock &clock)
    : QLabel(QStringLiteral("Tolvane 制作"), screen), m_ticker(settings),
      m_timer(clock.makeTimer("credits", 0, [this] { tick(); }))
{
    setObjectName(labelName);
    setTextFormat(Qt::PlainText);
    setFont(screenFont(kFangsong, 14.25, {.bold = true, .italic = true}));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(kCreditsColour));
    setPalette(pal);
    setAutoFillBackground(false); // the screen's colour shows through
    setAttribute(Qt::WA_TransparentForMouseEvents);
    adjustSize();
    // The ticker works in twips, so the label's pixel width is converted before it is passed in.
    m_ticker.setLabelWidth(width() * kTwipsPerPixel);
    // Out of sight until the screen starts it.
    move(twipsToPixels(settings.startLeft), twipsToPixels(settings.top));
}

void CreditsLine::reset()
{
    m_ticker.reset();
    // The interval is read from the ticker after its reset.
    m_timer->setInterval(m_ticker.intervalMs());
    m_timer->start();
    place();
}

void CreditsLine::tick()
{
    m_ticker.tick();
    place();
}

// Twips become pixels only here, at the point of moving the label.
void CreditsLine::place() { move(twipsToPixels(m_ticker.left()), twipsToPixels(m_ticker.top())); }
