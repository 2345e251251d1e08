#include "title/title_screen.h"

#include "app/fonts.h"
#include "app/geometry.h"
#include "cases/monitor_view.h"
#include "sound/play_cue.h"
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
    pal.setColor(QPalette::Window, toQColor(0x0000FFFF));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    placeWidget(label, place);
    return label;
}

} // namespace

TitleScreen::TitleScreen(ScreenSet &screens)
    : Screen(screens, ScreenId::title(), 0x0000FFFF),
      m_timer1(QStringLiteral("Timer1"), this, [this] { m_sweep.tickUncover(); }),
      m_timer2(QStringLiteral("Timer2"), this, [this] { m_sweep.tickSweep(); }),
      m_sweep(titleSweep(), *this, m_timer1, m_timer2), m_timer3(this)
{
    setFont(screenFont(kKaiti, 21.75, {.italic = true}));

    // Drawn on the window surface, back to front: Label1, Label2, Image1, Label3.
    m_label1 = makeLabel(this, "Label1", QStringLiteral("Perendal"), {2880, 5760, 3615, 495},
                         screenFont(kKaiti, 21.75), 0x00FF0000);
    m_label2 = makeLabel(this, "Label2", QStringLiteral("Quorvel"), {960, 1680, 7455, 2775},
                         screenFont(kKaiti, 72, {.italic = true}), 0x000000FF);
    m_label2->setWordWrap(true);
    m_label3 = makeLabel(this, "Label3", QStringLiteral("Perendal"), {1680, 6240, 6375, 495},
                         screenFont(kSansSerif, 13.5, {.bold = true}), 0x00FF0000);

    // Image1 with Picture1 (the cover) and Picture2 (the erase bar, hidden until the first tick).
    m_monitor = new MonitorView(m_sweep, StripId::title(), {0, 0, 9480, 1590}, this);
    m_monitor->setObjectName(QStringLiteral("Image1"));
    m_sweep.setBarVisible(false);
    connect(m_monitor, &MonitorView::clicked, this, [this] { leave(); });

    m_command1 = new QPushButton(QStringLiteral("第一版"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setFont(screenFont(kKaiti, 14.25));
    placeWidget(m_command1, {4320, 4920, 1215, 495});
    connect(m_command1, &QPushButton::clicked, this, [this] { leave(); });

    // The text box lies exactly over the button of the same caption and hides it.
    m_text1 = new QLineEdit(QStringLiteral("第一版"), this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(screenFont(kSongti, 12, {.underline = true}));
    m_text1->setFrame(false);
    m_text1->setAlignment(Qt::AlignRight);
    m_text1->setReadOnly(true);
    QPalette textPalette = m_text1->palette();
    textPalette.setColor(QPalette::Base, toQColor(0x0000FFFF));
    m_text1->setPalette(textPalette);
    placeWidget(m_text1, {4320, 4920, 1215, 555});
    m_text1->installEventFilter(this);

    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timer3.setInterval(555);
    m_timer3.setTimerType(Qt::PreciseTimer);
    connect(&m_timer3, &QTimer::timeout, this, &TitleScreen::colourStepTick);
    m_timer3.start();

    // The demonstration runs from the title's creation; there is no activation step.
    m_timer1.setOn(true);
}

void TitleScreen::leave()
{
    m_sweep.halt();
    switchTo(ScreenId::caseScreen(1));
}

void TitleScreen::chc(QLabel *label, int color1, int color2, int color3)
{
    const std::string tag = colourStep(label->property("Tag").toString().toStdString(), color1, color2, color3);
    label->setProperty("Tag", QString::fromStdString(tag));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(qbColor(tagNumber(tag))));
    label->setPalette(pal);
}

void TitleScreen::colourStepTick()
{
    chc(m_label1, 7, 2, 3);
    chc(m_label2, 1, 5, 9);
}

void TitleScreen::mousePressEvent(QMouseEvent *event) { event->accept(); }

void TitleScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // The window and its labels: Form_Click, Label1_Click, Label2_Click; Label3 opens case 1 too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        leave();
}

bool TitleScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        leave(); // Text1_Click
        return true;
    }
    return Screen::eventFilter(watched, event);
}

void TitleScreen::sweepChanged() { m_monitor->update(); }
void TitleScreen::paintSweepNow() { m_monitor->repaint(); }
void TitleScreen::playBeat(SoundCue cue) { playCue(cue); }
