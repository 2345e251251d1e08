#include "title/title_screen.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/qt_texts.h"
#include "monitor/monitor_view.h"
#include "title/colour_step.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const TwipRect &place, const QFont &font,
                  BgrColor textColour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(textColour));
    pal.setColor(QPalette::Window, toQColor(colors::kTitleYellow));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    placeWidget(label, place);
    return label;
}

} // namespace

TitleScreen::TitleScreen(Navigator &navigator)
    : Screen(navigator, ScreenId::title(), colors::kTitleYellow),
      // The strip with its cover and its erase bar, the bar hidden until the first tick.
      m_monitor(this, navigator.clock(), titleSweep(), StripId::title(), {0, 0, kClientWidthTwips, 1590}),
      m_colourTimer(navigator.clock().makeTimer("colour step", 555, [this] { colourStepTick(); }))
{
    setFont(screenFont(kKaiti, 21.75, {.italic = true}));

    m_publisher = makeLabel(this, "Label1", QStringLiteral("Perendal"), {2880, 5760, 3615, 495},
                            screenFont(kKaiti, 21.75), colors::kBlue);
    m_title = makeLabel(this, "Label2", QStringLiteral("Quorvel"), {960, 1680, 7455, 2775},
                        screenFont(kKaiti, 72, {.italic = true}), colors::kRed);
    m_title->setWordWrap(true);
    m_latinPublisher = makeLabel(this, "Label3", QStringLiteral("Perendal"), {1680, 6240, 6375, 495},
                                 screenFont(kSansSerif, 13.5, {.bold = true}), colors::kBlue);

    // Drawn on the window surface, back to front: the publisher, the title, the Latin publisher,
    // the monitor, then the edition button and its text box.
    m_monitor.view()->raise();
    m_monitor.sweep().setBarVisible(false);
    connect(m_monitor.view(), &MonitorView::clicked, this, [this] { leave(); });

    m_editionButton = new QPushButton(QStringLiteral("第一版"), this);
    m_editionButton->setObjectName(QStringLiteral("Command1"));
    m_editionButton->setFont(screenFont(kKaiti, 14.25));
    placeWidget(m_editionButton, {4320, 4920, 1215, 495});
    connect(m_editionButton, &QPushButton::clicked, this, [this] { leave(); });

    // The text box lies exactly over the button of the same caption and hides it.
    m_editionBox = new QLineEdit(QStringLiteral("第一版"), this);
    m_editionBox->setObjectName(QStringLiteral("Text1"));
    m_editionBox->setFont(screenFont(kSongti, 12, {.underline = true}));
    m_editionBox->setFrame(false);
    m_editionBox->setAlignment(Qt::AlignRight);
    m_editionBox->setReadOnly(true);
    QPalette textPalette = m_editionBox->palette();
    textPalette.setColor(QPalette::Base, toQColor(colors::kTitleYellow));
    m_editionBox->setPalette(textPalette);
    placeWidget(m_editionBox, {4320, 4920, 1215, 555});
    m_editionBox->installEventFilter(this);
    // The box only hides the button; the keyboard reaches the button beneath it.
    m_editionBox->setFocusPolicy(Qt::NoFocus);

    m_colourTimer->start();

    // The demonstration runs from the title's creation; there is no activation step.
    m_monitor.sweep().resume();
}

void TitleScreen::leave()
{
    m_monitor.sweep().halt();
    switchTo(ScreenId::caseScreen(1));
}

void TitleScreen::stepCaptionColour(QLabel *label, int color1, int color2, int color3)
{
    const std::string tag = colourStep(label->property("Tag").toString().toStdString(), color1, color2, color3);
    label->setProperty("Tag", QString::fromStdString(tag));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(qbColor(tagNumber(tag))));
    label->setPalette(pal);
}

void TitleScreen::colourStepTick()
{
    stepCaptionColour(m_publisher, 7, 2, 3);
    stepCaptionColour(m_title, 1, 5, 9);
}

void TitleScreen::mousePressEvent(QMouseEvent *event) { event->accept(); }

void TitleScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on the window or on any of its labels opens case 1.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        leave();
}

bool TitleScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The text box's menu (copy, select all) in Chinese, as Qt's other texts.
    if (watched == m_editionBox && event->type() == QEvent::ContextMenu)
        useChineseQtTexts();
    if (watched == m_editionBox && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        leave();
        return true;
    }
    return Screen::eventFilter(watched, event);
}
