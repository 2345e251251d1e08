#include "cases/case_screen.h"

#include "history/history_log.h"

#include "base/colour_conversion.h"
#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/keyboard_rule.h"
#include "base/text.h"
#include "calipers/caliper_overlay.h"
#include "cases/answer_box.h"
#include "base/captioned_frame.h"
#include "cases/still_picture.h"
#include "catalogue/case_catalogue.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace {

// The monitor strip: slot 1 at its natural size, at Left 0 and its own Top.
TwipRect monitorStrip(const CaseRecord &record)
{
    const PictureSlot &strip = record.pictures().slot(1);
    return {0, strip.top, strip.width * kTwipsPerPixel, strip.height * kTwipsPerPixel};
}

// The case title: 宋体 24 pt bold underlined, magenta on the screen's green.
constexpr int kTitleTop = 120;
constexpr int kTitleHeight = 615;
constexpr BgrColor kTitleColour = 0x00FF00FF;

struct FrameRow {
    const char *name;
    const char *caption;
    TwipRect place;
    BgrColor captionColour;
};
constexpr FrameRow kFrames[] = {
    {"frame1", "图纸分析", {120, 3000, 4575, 3135}, 0x00FF0000}, // blue
    {"frame2", "分析结果", {4800, 3000, 4575, 3135}, 0x000000FF}, // red
    {"Frame3", "病因分析", {120, 3000, 9255, 3255}, 0x00800080}, // purple
    {"Frame4", "相关治疗", {120, 3000, 9255, 3255}, 0x00404080}, // brown
};

struct ButtonRow {
    CaseItem item;
    const char *name;
    const char *caption;
    TwipRect place;
};
// The content buttons in the order of the layout: three in the row of command buttons (between
// the monitor button and the next-case button), then the item grid inside the paper-analysis
// frame, row by row.
constexpr ButtonRow kContentButtons[] = {
    {CaseItem::HEAD, "command11", "记录纸分析", {1680, 2400, 1575, 495}},
    {CaseItem::CAUSE, "Command12", "病因分析", {3240, 2400, 1575, 495}},
    {CaseItem::TREAT, "Command13", "相关治疗", {4800, 2400, 1575, 495}},
    {CaseItem::P, "Command2", "P波", {360, 3600, 1215, 495}},
    {CaseItem::PP, "Command5", "PP间距", {1800, 3600, 1215, 495}},
    {CaseItem::AR, "Command8", "心房律", {3240, 3600, 1215, 495}},
    {CaseItem::QRS, "Command3", "QRS波", {360, 4440, 1215, 495}},
    {CaseItem::RR, "Command6", "RR间距", {1800, 4440, 1215, 495}},
    {CaseItem::VR, "Command4", "心室律", {3240, 4440, 1215, 495}},
    {CaseItem::PR, "Command7", "PR间期", {360, 5280, 1215, 495}},
    {CaseItem::DIAG, "Command10", "ECG诊断", {1800, 5280, 1215, 495}},
    {CaseItem::FEAT, "Command9", "ECG特征", {3240, 5280, 1215, 495}},
};
constexpr std::size_t kCommandRowContentButtons = 3;
// The catalogue names the buttons in this order and with these captions for the printed case book.
constexpr bool matchesCatalogue()
{
    for (std::size_t i = 0; i < kItemsInScreenOrder.size(); ++i)
        if (kContentButtons[i].item != kItemsInScreenOrder[i] ||
            std::string_view(kContentButtons[i].caption) != caseItemCaption(kContentButtons[i].item))
            return false;
    return std::size(kContentButtons) == kItemsInScreenOrder.size();
}
static_assert(matchesCatalogue());

bool isGridItem(CaseItem item) { return item != CaseItem::HEAD && item != CaseItem::CAUSE && item != CaseItem::TREAT; }

} // namespace

CaseScreen::CaseScreen(Navigator &navigator, const CaseRecord &record)
    : Screen(navigator, ScreenId::caseScreen(record.number), colors::kCaseGreen, record.icon()), m_record(record),
      m_music(record.musicCue(), navigator.clock(), this),
      m_monitor(this, navigator.clock(), record.sweep(), StripId{record.number, 1}, monitorStrip(record), &m_music),
      m_panels(record, m_monitor.sweep())
{
    setFont(screenFont(kSongti, 9)); // the buttons' face

    // Back to front: the credit line and the title on the window itself, the frames, the still
    // pictures, the monitor (strip, cover and bar), then the buttons and the answer box.
    m_credits = new CreditsLine(this, QStringLiteral("Label2"),
                                {record.creditsIntervalMs(), 6360, kWindowWidthTwips}, navigator.clock());

    m_title = new QLabel(fromUtf8(record.title), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(screenFont(kSongti, 24, {.bold = true, .underline = true}));
    m_title->setAlignment(Qt::AlignTop | (record.titleCentred ? Qt::AlignHCenter : Qt::AlignLeft));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Window, toQColor(colors::kCaseGreen));
    titlePalette.setColor(QPalette::WindowText, toQColor(kTitleColour));
    m_title->setPalette(titlePalette);
    m_title->setAutoFillBackground(true);
    placeWidget(m_title, {record.titleLeft, kTitleTop, record.titleWidth, kTitleHeight});

    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const FrameRow &f = kFrames[i];
        m_frames[i] = new CaptionedFrame(QLatin1String(f.name), QString::fromUtf8(f.caption), f.place, f.captionColour,
                                         screenFont(kSongti, 18, {.bold = true}), this);
    }
    m_frames[2]->hide();
    m_frames[3]->hide();

    const CasePictures &pictures = record.pictures();
    for (int slot = 2; slot <= pictures.slotCount; ++slot)
        m_stills.push_back(new StillPicture({record.number, slot}, pictures.slot(slot).top, this));

    m_monitor.view()->raise();
    connect(m_monitor.view(), &MonitorView::clicked, this, [this](MonitorView::Part part) {
        // Only some cases let the erase bar be clicked away.
        if (part == MonitorView::Part::Bar && m_monitor.sweep().config().barClickHides)
            m_monitor.sweep().barClicked();
    });
    // activate() and start() bring the monitor back in place of the still picture.
    m_monitor.setHideOtherStrips([this] {
        m_panels.monitorShown();
        showView();
    });

    QList<QWidget *> tabOrder;
    m_monitorButton = makeButton("Command1", QStringLiteral("心电图监测"), {0, 2400, 1695, 495});
    connect(m_monitorButton, &QPushButton::clicked, this, [this] { m_monitor.sweep().start(); });
    tabOrder << m_monitorButton;
    for (std::size_t i = 0; i < std::size(kContentButtons); ++i) {
        if (i == kCommandRowContentButtons) {
            m_nextButton = makeButton("Command14", fromUtf8(record.nextCaption), {6360, 2400, 1575, 495});
            connect(m_nextButton, &QPushButton::clicked, this, &CaseScreen::goNext);
            m_indexButton = makeButton("Command15", QStringLiteral("病历检索"), {7920, 2400, 1575, 495});
            connect(m_indexButton, &QPushButton::clicked, this, &CaseScreen::goToIndex);
            tabOrder << m_nextButton << m_indexButton;
        }
        const ButtonRow &b = kContentButtons[i];
        QPushButton *button = makeButton(b.name, QString::fromUtf8(b.caption), b.place);
        connect(button, &QPushButton::clicked, this, [this, item = b.item] { press(item); });
        m_buttons[itemIndex(b.item)] = button;
        tabOrder << button;
    }

    m_answer = new AnswerBox(this);
    tabOrder << m_answer;
    setLayoutTabOrder(tabOrder);
    // Ctrl+P, wherever the focus is: the case's pages through the print dialog.
    auto *print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(print, &QShortcut::activated, this, [this] { this->navigator().printCase(m_record.number); });
    // Calipers lie on the still pictures until any button is clicked.
    clearCalipersOnButtons(this);
    showView();
}

QPushButton *CaseScreen::makeButton(const char *name, const QString &caption, const TwipRect &place)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    placeWidget(button, place);
    return button;
}

int CaseScreen::caseNumber() const { return m_record.number; }

StillPicture *CaseScreen::still(int slot) const
{
    for (StillPicture *s : m_stills)
        if (s->picture().slot == slot)
            return s;
    return nullptr;
}

void CaseScreen::onLoad()
{
    m_credits->reset();
    // The sweep starts out at the left edge; activation, which follows at once, starts it.
    m_monitor.sweep().resume();
}

void CaseScreen::onActivate()
{
    m_arrivedMs = navigator().clock().elapsedMs();
    m_pressed.clear();
    m_monitor.sweep().activate();
}

void CaseScreen::press(CaseItem item)
{
    m_pressed.emplace_back(caseItemName(item));
    m_panels.press(item);
    showView();
}

void CaseScreen::showView()
{
    const CaseView &view = m_panels.view();
    for (StillPicture *s : m_stills)
        s->setVisible(s->picture().slot == view.still);
    // The monitor, with nothing of it left to show, steps aside, so that the mouse reaches the
    // calipers on the still picture under it.
    m_monitor.view()->setVisible(view.still == 0);

    const bool analysis = view.panel == PanelView::Analysis;
    m_frames[0]->setVisible(analysis);
    m_frames[1]->setVisible(analysis);
    m_frames[2]->setVisible(view.panel == PanelView::Causes);
    m_frames[3]->setVisible(view.panel == PanelView::Treatment);
    for (CaseItem item : kAllCaseItems)
        if (isGridItem(item))
            button(item)->setVisible(analysis);

    placeWidget(m_answer, view.answer);
    if (view.text != m_shownText) {
        m_answer->setPlainText(view.text ? fromUtf8(m_record.text(*view.text)) : QString());
        m_shownText = view.text;
    }
}

void CaseScreen::leaveTo(ScreenId target)
{
    clearCalipers(this);
    m_monitor.sweep().halt();
    m_music.switchOff();
    if (m_history)
        m_history->caseVisited(m_record.number, m_pressed, navigator().clock().elapsedMs() - m_arrivedMs);
    m_pressed.clear();
    playCue(Cue::Stop, PlayMode::NoDefault);
    switchTo(target);
}

void CaseScreen::goNext()
{
    leaveTo(m_record.number < kCaseCount ? ScreenId::caseScreen(m_record.number + 1) : ScreenId::quiz());
}

void CaseScreen::goToIndex() { leaveTo(ScreenId::index()); }
