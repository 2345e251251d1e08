/*
 * Practice screen: the constructor builds every control once, each arrival (onActivate) starts a
 * fresh PracticeSession over the history's cards, and showSession pushes the session's state onto
 * the controls in one fixed order: question, answer, session line, Tab order, then focus. Answers
 * arrive through choose from the four option buttons or the hard mode's grid; arrow keys on those
 * buttons are caught by the event filter and only move the focus. A timer on the navigator's clock
 * refreshes the session line once a second while the screen is shown. PracticeStripBox holds the
 * current strip, renders its image lazily at the display's pixel ratio and carries the calipers.
 */
#include "practice/practice_screen.h"

#include "base/captioned_frame.h"
#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/keyboard_rule.h"
#include "base/screen_label.h"
#include "base/text.h"
#include "calipers/caliper_overlay.h"
#include "history/history_log.h"
#include "sound/play_cue.h"
#include "strips/fresh_pictures.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <random>

namespace {

// Period of the session line's timer; the summary is read with now(), so it changes once a second.
constexpr int kLineIntervalMs = 1000;

// The places, in twips, from the top down.
constexpr TwipRect kTitlePlace{120, 45, 2100, 420};
constexpr TwipRect kHardPlace{6360, 90, 3000, 360};
constexpr TwipRect kBedsidePlace{0, 450, 9480, 315};
constexpr TwipRect kStripPlace{0, 780, 9480, 1605};
constexpr TwipRect kOptionsFramePlace{120, 2490, 3840, 3570};
// Same top, left and height as the options frame but nearly the whole width; showQuestion moves
// Frame1 between the two places.
constexpr TwipRect kGridFramePlace{120, 2490, 9240, 3570};
// Sits 120 twips right of the options frame (120 + 3840 = 3960, then 4080) and ends where the grid
// frame ends (4080 + 5280 = 9360 = 120 + 9240).
constexpr TwipRect kReasonFramePlace{4080, 2490, 5280, 3570};
constexpr int kOptionLeft = 300;
constexpr int kOptionTop = 2850;
// Option n's top is kOptionTop + (n - 1) * kOptionStep; option 4 lies at 2850 + 2340 = 5190 and
// ends at 5730, inside the frame's bottom at 6060.
constexpr int kOptionStep = 780;
constexpr int kOptionWidth = 3480;
constexpr int kOptionHeight = 540;
constexpr TwipRect kVerdictPlace{4260, 2790, 4920, 360};
// Starts 60 twips under the verdict's bottom (2790 + 360 = 3150); showAnswer lays the findings and
// the criterion out inside this area.
constexpr TwipRect kReasonPlace{4260, 3210, 4920, 2280}; // the findings, then the criterion that decides
// In pixels, not twips, because showAnswer stacks the two labels after converting the area to
// pixels.
constexpr int kReasonGapPx = 6;
// Covers the verdict and the reason together; it shows only while those two are hidden.
constexpr TwipRect kHintPlace{4260, 2790, 4920, 2400};
constexpr TwipRect kCasePlace{7440, 5550, 1740, 435};
constexpr TwipRect kSessionLinePlace{120, 6240, 6000, 375};
constexpr TwipRect kNextPlace{6240, 6180, 1500, 495};
constexpr TwipRect kBackPlace{7860, 6180, 1500, 495};
// The hard mode's grid: four columns across the frame, a heading and its rhythms' buttons in each.
constexpr int kGridLeft = 240;
constexpr int kGridTop = 2760;
// Column c starts at 240 + c * 2280; buttons 2220 wide leave 60 twips between columns, and the
// fourth column ends at 7080 + 2220 = 9300, inside the frame's right edge.
constexpr int kGridColumnStep = 2280;
constexpr int kGridButtonWidth = 2220;
constexpr int kGridHeadingHeight = 240;
constexpr int kGridButtonHeight = 315;
constexpr int kGridRowGap = 15;

constexpr BgrColor kFrameGround = 0x00C0C0C0; // the quiz's grey frame, which the options stand on
constexpr BgrColor kOptionText = 0x00FF0000;  // the quiz's blue options
constexpr BgrColor kPassedText = 0x00808080;  // options neither chosen nor right, once answered
constexpr BgrColor kRightText = colors::kBlue;
constexpr BgrColor kWrongText = colors::kRed;
constexpr BgrColor kDecidingText = qbColor(1); // dark blue

const char *const kHint = "选好诊断后，这里给出正确答案和判断的依据。\n"
                          "可以在心电图上拖动卡尺，量一量间期和心率。";

// Plain text, left aligned and centred vertically; callers change the alignment or wrapping
// afterwards where they need to. The text is empty and is set by the caller.
ScreenLabel *makeLabel(QWidget *screen, const char *name, const TwipRect &place, double points, BgrColor ground,
                       BgrColor text, FontStyle style = {})
{
    auto *label = new ScreenLabel(QString(), screen);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(screenFont(kSongti, points, style));
    label->setColours(ground, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeWidget(label, place);
    return label;
}

// Grid buttons pass 9 points; every other button keeps the default of 12.
QPushButton *makeButton(QWidget *screen, const QString &name, const QString &caption, const TwipRect &place,
                        double points = 12)
{
    auto *button = new QPushButton(caption, screen);
    button->setObjectName(name);
    button->setFont(screenFont(kSongti, points));
    placeWidget(button, place);
    return button;
}

// Sets both ButtonText and WindowText, so one call colours buttons and labels alike (the verdict
// is a label).
void setTextColour(QWidget *w, BgrColor colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, toQColor(colour));
    pal.setColor(QPalette::WindowText, toQColor(colour));
    w->setPalette(pal);
}

// A rhythm's name is looked up through its case.
QString nameOf(ecg::Rhythm rhythm) { return fromUtf8(rhythmName(caseOfRhythm(rhythm))); }

std::uint64_t systemSeed()
{
    std::random_device device;
    // Two 32-bit draws: the first fills the high half, and the second is XORed into the low half.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

// With WA_OpaquePaintEvent Qt does not clear the background first, so paintEvent must cover the
// widget itself, either with the window colour or with the strip image.
PracticeStripBox::PracticeStripBox(const TwipRect &place, QWidget *screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("Image1"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    placeWidget(this, place);
    // Until a strip arrives the paper has no trace top; setStrip replaces it with one measured
    // from the strip.
    m_calipers = new CaliperOverlay(this, {.pxPerSecond = kPxPerSecond,
                                           .startSeconds = 0,
                                           .width = static_cast<double>(freshStripSize().width()),
                                           .height = static_cast<double>(freshStripSize().height()),
                                           .traceTop = {}});
}

void PracticeStripBox::setStrip(const fresh::FreshStrip &strip)
{
    // Dropping the cached image makes the next paint render the new strip, and clearing the
    // calipers drops readings taken on the old one.
    m_strip = strip;
    m_image = QImage();
    m_calipers->clear();
    // The label of a reading stands clear of this strip's own waves.
    m_calipers->setPaper({.pxPerSecond = kPxPerSecond,
                          .startSeconds = 0,
                          .width = static_cast<double>(freshStripSize().width()),
                          .height = static_cast<double>(freshStripSize().height()),
                          .traceTop = inkTopOf([strip] { return renderFreshStrip(strip); }, kPxPerSecond)});
    // Only schedules a repaint; the rendering happens in paintEvent.
    update();
}

void PracticeStripBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_strip) { // only before the first arrival, which draws a strip
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Renders again when the cached image was made for another pixel ratio, for example after the
    // window moves to a screen scaled 1.5.
    if (m_image.isNull() || !qFuzzyCompare(m_image.devicePixelRatio(), ratio))
        m_image = renderFreshStrip(*m_strip, ratio);
    p.drawImage(0, 0, m_image);
}

// A given seed makes every session's draws repeat. m_seeds is advanced once per arrival. The timer
// calls showLine, but it only starts in onActivate.
PracticeScreen::PracticeScreen(Navigator &navigator, std::optional<std::uint64_t> seed)
    : Screen(navigator, ScreenId::practice(), colors::kQuizPink), m_seeds(seed ? *seed : systemSeed()),
      m_timer(navigator.clock().makeTimer("session line", kLineIntervalMs, [this] { showLine(); }))
{
    // The screen's font, which children that set no font of their own inherit.
    setFont(screenFont(kSongti, 9));

    // Back to front: the labels and the strip, the frames, then the controls in front of them.
    m_title = makeLabel(this, "Label1", kTitlePlace, 18, colors::kQuizPink, colors::kRed, {.bold = true});
    m_title->setText(QStringLiteral("心电图练习"));
    m_bedside = makeLabel(this, "Label3", kBedsidePlace, 12, colors::kQuizPink, colors::kRed, {.bold = true});
    // The bedside line is centred over the strip, unlike makeLabel's left alignment.
    m_bedside->setAlignment(Qt::AlignCenter);
    m_bedside->setText(fromUtf8(fresh::kBedsideLine));
    m_strip = new PracticeStripBox(kStripPlace, this);

    m_optionsFrame = new CaptionedFrame(QStringLiteral("Frame1"), QStringLiteral("这条心电图是"), kOptionsFramePlace,
                                        colors::kRed, screenFont(kSongti, 12), this, kFrameGround);
    m_reasonFrame = new CaptionedFrame(QStringLiteral("Frame2"), QStringLiteral("答案与理由"), kReasonFramePlace,
                                       colors::kRed, screenFont(kSongti, 12), this, kFrameGround);
    // Starts in the right answer's colour; showAnswer sets the colour again on every answer.
    m_verdict = makeLabel(this, "Label4", kVerdictPlace, 12, kFrameGround, kRightText, {.bold = true});
    m_findings = makeLabel(this, "Label5", kReasonPlace, 10.5, kFrameGround, qbColor(0));
    m_findings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_findings->setWordWrap(true);
    // Shares kReasonPlace with the findings for now; showAnswer stacks the two once an answer
    // gives them text.
    m_deciding = makeLabel(this, "Label7", kReasonPlace, 10.5, kFrameGround, kDecidingText, {.bold = true});
    m_deciding->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_deciding->setWordWrap(true);
    m_hint = makeLabel(this, "Label6", kHintPlace, 10.5, kFrameGround, qbColor(0));
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setWordWrap(true);
    m_hint->setText(QString::fromUtf8(kHint));
    m_sessionLine = makeLabel(this, "Label2", kSessionLinePlace, 10.5, colors::kQuizPink, qbColor(0));

    m_hard = new QCheckBox(QStringLiteral("从全部27种心律中选"), this);
    m_hard->setObjectName(QStringLiteral("Check1"));
    m_hard->setFont(screenFont(kSongti, 12));
    placeWidget(m_hard, kHardPlace);
    // The box's toggle goes through setHardMode, which direct calls also use.
    connect(m_hard, &QCheckBox::toggled, this, &PracticeScreen::setHardMode);

    for (int n = 1; n <= 4; ++n) {
        QPushButton *option = makeButton(this, QStringLiteral("Command%1").arg(n), QString(),
                                         {kOptionLeft, kOptionTop + (n - 1) * kOptionStep, kOptionWidth, kOptionHeight});
        // The filter lets the arrow keys move between answers (eventFilter, then arrowKey).
        option->installEventFilter(this);
        connect(option, &QPushButton::clicked, this, [this, n] {
            // The rhythm is read from m_optionRhythms at click time, so the button answers
            // whatever showQuestion last put in its slot; an empty slot does nothing.
            if (const std::optional<ecg::Rhythm> rhythm = m_optionRhythms[static_cast<std::size_t>(n - 1)])
                choose(*rhythm);
        });
        m_options[static_cast<std::size_t>(n - 1)] = option;
    }

    // Grid buttons are named Command11 onwards and headings Label11 onwards; the two counters
    // advance separately.
    int command = 11;
    int heading = 11;
    for (const PracticeGridCell &cell : practiceGrid()) {
        // The top sums every cell above this one in its column: a button adds 315 + 15 = 330 and a
        // heading 240 + 15 = 255. So a button under a heading and two buttons lies at 2760 + 255 +
        // 330 + 330 = 3675.
        int top = kGridTop;
        for (const PracticeGridCell &above : practiceGrid())
            if (above.column == cell.column && above.row < cell.row)
                top += (above.rhythm ? kGridButtonHeight : kGridHeadingHeight) + kGridRowGap;
        const int left = kGridLeft + cell.column * kGridColumnStep;
        // A cell without a rhythm is a group heading.
        if (!cell.rhythm) {
            // Made without a name; the numbered name is set just below.
            ScreenLabel *label = makeLabel(this, "", {left, top, kGridButtonWidth, kGridHeadingHeight}, 9, kFrameGround,
                                           colors::kRed, {.bold = true});
            label->setObjectName(QStringLiteral("Label%1").arg(heading++));
            label->setText(fromUtf8(cell.heading));
            m_headings.push_back(label);
            continue;
        }
        const ecg::Rhythm rhythm = *cell.rhythm;
        QPushButton *button = makeButton(this, QStringLiteral("Command%1").arg(command++), nameOf(rhythm),
                                         {left, top, kGridButtonWidth, kGridButtonHeight}, 9);
        setTextColour(button, kOptionText);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, rhythm] { choose(rhythm); });
        // m_grid keeps the grid's rhythm cells in order; gridButton indexes it by position in
        // practiceGridRhythms, so both must list the rhythms in the same order.
        m_grid.push_back(button);
    }

    // The caption "看病历N" is set by showAnswer once the rhythm is known.
    m_case = makeButton(this, QStringLiteral("Command5"), QString(), kCasePlace);
    connect(m_case, &QPushButton::clicked, this, &PracticeScreen::openCase);
    m_next = makeButton(this, QStringLiteral("Command6"), QStringLiteral("下一题"), kNextPlace);
    connect(m_next, &QPushButton::clicked, this, &PracticeScreen::nextStrip);
    m_back = makeButton(this, QStringLiteral("Command7"), QStringLiteral("返回"), kBackPlace);
    connect(m_back, &QPushButton::clicked, this, &PracticeScreen::returnToIndex);

    // With no session yet this shows the four options' layout with every option hidden, the hint
    // visible and an empty session line.
    showSession();
}

PracticeScreen::~PracticeScreen() = default;

// Null for a rhythm that has no button in the grid.
QPushButton *PracticeScreen::gridButton(ecg::Rhythm rhythm) const
{
    const std::vector<ecg::Rhythm> &order = practiceGridRhythms();
    const auto at = std::find(order.begin(), order.end(), rhythm);
    return at == order.end() ? nullptr : m_grid[static_cast<std::size_t>(at - order.begin())];
}

void PracticeScreen::onActivate()
{
    // Without a history the session starts from no cards.
    const std::vector<PracticeCard> cards = m_history ? m_history->practiceCards() : std::vector<PracticeCard>{};
    m_session = std::make_unique<PracticeSession>(cards, momentNow(), m_seeds.next(), now());
    // The mode comes from the box, so the hard mode carries over from one visit to the next.
    m_session->setMode(m_hard->isChecked() ? PracticeMode::AllRhythms : PracticeMode::FourOptions);
    m_timer->start();
    showSession();
}

// When called with a value the box does not show yet, this only sets the box; the box's signal
// calls back here with matching values. Before the first arrival only the box changes.
void PracticeScreen::setHardMode(bool on)
{
    if (m_hard->isChecked() != on) {
        m_hard->setChecked(on); // comes back here through the box's signal
        return;
    }
    if (!m_session)
        return;
    m_session->setMode(on ? PracticeMode::AllRhythms : PracticeMode::FourOptions);
    // Read before showSession, which may move the focus to the first answer while a strip is
    // asked.
    QWidget *focus = focusWidget();
    showSession();
    // The focus stays on the switch; a strip being asked now asks in the other mode.
    if (focus == m_hard)
        m_hard->setFocus(Qt::OtherFocusReason);
}

void PracticeScreen::choose(ecg::Rhythm rhythm)
{
    // Clicks while nothing is asked, and answers the session refuses, change nothing.
    if (!m_session || m_session->state() != PracticeState::Asking)
        return;
    const std::optional<PracticeOutcome> outcome = m_session->answer(rhythm, now(), momentNow());
    if (!outcome)
        return;
    // Kept before the answer's sound: a program ended during it has kept the answer.
    if (m_history)
        m_history->practiceAnswered(outcome->answer, outcome->card);
    // The choice marked, still without its reason, while the cue sounds; then the reason. The
    // focus is on "下一题" already: the grid's button that had it hides, and Qt would pass it on
    // along the Tab order, perhaps to "返回".
    showQuestion();
    m_next->show();
    m_next->setFocus(Qt::OtherFocusReason);
    // The cue plays in Sync mode and holds the thread until it ends, so the reason appears only
    // after the sound.
    playCue(outcome->answer.correct ? Cue::Right : Cue::Wrong, PlayMode::Sync);
    showSession();
    // Set again after showSession has rebuilt the visibility and the Tab order.
    m_next->setFocus(Qt::OtherFocusReason);
}

void PracticeScreen::nextStrip()
{
    // When no next strip is drawn, the screen stays as it is.
    if (!m_session || !m_session->drawNext(now()))
        return;
    showSession();
}

void PracticeScreen::openCase()
{
    // Only after an answer: the case of the strip's rhythm.
    if (m_session && m_session->state() == PracticeState::Answered)
        leave(ScreenId::caseScreen(caseOfRhythm(m_session->rhythm())));
}

void PracticeScreen::returnToIndex() { leave(ScreenId::index()); }

void PracticeScreen::leave(ScreenId target)
{
    // Stopped so the session line does not refresh while another screen shows; onActivate starts
    // it again.
    m_timer->stop();
    switchTo(target);
}

void PracticeScreen::showSession()
{
    showQuestion();
    showAnswer();
    showLine();
    // Runs after the show steps because it depends on which controls they made visible.
    updateTabOrder();
    // A strip asked puts the focus on its first option, never on a way out ("下一题" has just hidden
    // under it, and Qt would pass the focus on along the Tab order).
    if (m_session && m_session->state() == PracticeState::Asking) {
        const std::vector<QPushButton *> answers = answerButtons();
        // The focus moves only when it is not already on an answer, so a button reached by the
        // arrows keeps it across refreshes.
        if (std::find(answers.begin(), answers.end(), focusWidget()) == answers.end())
            answers.front()->setFocus(Qt::OtherFocusReason);
    }
}

// The strip, the bedside line and the options as the session stands: asking, or answered with
// the choice marked.
void PracticeScreen::showQuestion()
{
    const PracticeSession *s = m_session.get();
    const bool answered = s && s->state() == PracticeState::Answered;
    // After an answer the layout follows the mode the answer was given in, so flipping the switch
    // then does not change the marked options.
    const PracticeMode mode = !s ? PracticeMode::FourOptions : answered ? s->answeredMode() : s->mode();
    // The strip is set again only when the seed or the rhythm differ, because setStrip also
    // discards the cached image and the caliper readings.
    if (s && (!m_strip->strip() || m_strip->strip()->seed() != s->strip().seed() ||
              m_strip->strip()->rhythm() != s->rhythm()))
        m_strip->setStrip(s->strip());
    m_bedside->setVisible(s && fresh::isArrest(s->rhythm()));

    // The grid while a strip is asked in the hard mode; else the four options, or after an answer
    // in the hard mode the choice and the right rhythm in their places.
    const bool grid = s && !answered && mode == PracticeMode::AllRhythms;
    placeWidget(m_optionsFrame, grid ? kGridFramePlace : kOptionsFramePlace);
    for (QPushButton *b : m_grid)
        b->setVisible(grid);
    for (ScreenLabel *h : m_headings)
        h->setVisible(grid);

    // Slots left empty hide their buttons. In the four options' mode they hold the session's
    // options; after a hard mode answer slot 0 holds the choice and, if it was wrong, slot 1 the
    // right rhythm.
    std::array<std::optional<ecg::Rhythm>, 4> shown{};
    if (s && !grid) {
        if (mode == PracticeMode::FourOptions) {
            for (std::size_t i = 0; i < 4; ++i)
                shown[i] = s->options()[i];
        } else if (answered) {
            shown[0] = *s->chosen();
            if (!s->answeredRight())
                shown[1] = s->rhythm();
        }
    }
    m_optionRhythms = shown;
    for (std::size_t i = 0; i < 4; ++i) {
        QPushButton *o = m_options[i];
        const std::optional<ecg::Rhythm> rhythm = shown[i];
        o->setVisible(rhythm.has_value());
        if (!rhythm)
            continue;
        QString caption = nameOf(*rhythm);
        BgrColor colour = kOptionText;
        bool bold = false;
        if (answered) {
            // A right choice falls in this branch too, so it shows √ rather than ×.
            if (*rhythm == s->rhythm()) {
                caption = QStringLiteral("√ ") + caption;
                colour = kRightText;
                bold = true;
            } else if (*rhythm == *s->chosen()) {
                caption = QStringLiteral("× ") + caption;
                colour = kWrongText;
                bold = true;
            } else {
                colour = kPassedText;
            }
        }
        o->setText(caption);
        setTextColour(o, colour);
        QFont f = o->font();
        f.setBold(bold);
        o->setFont(f);
        // Once answered the options stand as they were chosen, out of reach of mouse and keyboard.
        o->setAttribute(Qt::WA_TransparentForMouseEvents, answered);
        o->setFocusPolicy(answered ? Qt::NoFocus : Qt::StrongFocus);
    }
}

// The right answer and its reason once answered, with the way to its case and to the next strip;
// the hint while asking in the four options' mode.
void PracticeScreen::showAnswer()
{
    const PracticeSession *s = m_session.get();
    const bool answered = s && s->state() == PracticeState::Answered;
    // Uses mode() rather than answeredMode(), but only while unanswered, where the two lead to the
    // same layout.
    const bool grid = s && !answered && s->mode() == PracticeMode::AllRhythms;
    // In the grid's layout the widened options frame covers this side.
    m_reasonFrame->setVisible(!grid);
    m_hint->setVisible(!grid && !answered);
    m_verdict->setVisible(answered);
    m_findings->setVisible(answered);
    m_deciding->setVisible(answered);
    m_case->setVisible(answered);
    m_next->setVisible(answered);
    if (!answered)
        return;
    const QString right = nameOf(s->rhythm());
    if (s->answeredRight()) {
        m_verdict->setText(QStringLiteral("√ 答对了：%1").arg(right));
        setTextColour(m_verdict, kRightText);
    } else {
        m_verdict->setText(QStringLiteral("× 答错了，正确答案：%1").arg(right));
        setTextColour(m_verdict, kWrongText);
    }
    // The findings, and under them the criterion that decides, each as tall as its lines.
    const fresh::Reason reason = fresh::explain(s->strip());
    const QRect area = toPixels(kReasonPlace);
    m_findings->setText(fromUtf8(::findingsText(reason)));
    m_deciding->setText(fromUtf8(reason.deciding));
    // An empty findings text takes no height, and the criterion then starts at the area's top.
    const int findingsHeight = m_findings->text().isEmpty() ? 0 : m_findings->heightForWidth(area.width());
    m_findings->setGeometry(area.x(), area.y(), area.width(), findingsHeight);
    const int top = area.y() + (findingsHeight > 0 ? findingsHeight + kReasonGapPx : 0);
    // QRect::bottom() is top + height - 1, hence the + 1. Example: y 200, height 150, findings 60
    // px tall: the criterion starts at 266 and is 349 + 1 - 266 = 84 px tall. Findings taller than
    // the area leave it 0.
    m_deciding->setGeometry(area.x(), top, area.width(), std::max(0, area.bottom() + 1 - top));
    m_case->setText(QStringLiteral("看病历%1").arg(caseOfRhythm(s->rhythm())));
}

void PracticeScreen::showLine()
{
    m_sessionLine->setText(m_session ? fromUtf8(m_session->summary(now())) : QString());
}

// Empty unless a strip is being asked.
std::vector<QPushButton *> PracticeScreen::answerButtons() const
{
    std::vector<QPushButton *> buttons;
    if (!m_session || m_session->state() != PracticeState::Asking)
        return buttons;
    if (m_session->mode() == PracticeMode::AllRhythms)
        return m_grid;
    for (QPushButton *o : m_options)
        buttons.push_back(o);
    return buttons;
}

void PracticeScreen::updateTabOrder()
{
    // Hidden controls stay in the list; Qt's Tab focus passes over hidden widgets.
    QList<QWidget *> order;
    order << m_hard;
    for (QPushButton *o : m_options)
        order << o;
    for (QPushButton *b : m_grid)
        order << b;
    order << m_case << m_next << m_back;
    setLayoutTabOrder(order);
}

bool PracticeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto *button = qobject_cast<QPushButton *>(watched))
            return arrowKey(button, static_cast<QKeyEvent *>(event)->key());
    return Screen::eventFilter(watched, event);
}

bool PracticeScreen::arrowKey(QPushButton *button, int key)
{
    ArrowKey arrow{};
    switch (key) {
    case Qt::Key_Up: arrow = ArrowKey::Up; break;
    case Qt::Key_Down: arrow = ArrowKey::Down; break;
    case Qt::Key_Left: arrow = ArrowKey::Left; break;
    case Qt::Key_Right: arrow = ArrowKey::Right; break;
    default: return false;
    }
    const std::vector<QPushButton *> buttons = answerButtons();
    const auto at = std::find(buttons.begin(), buttons.end(), button);
    // Keys on buttons that take no answer now, such as "下一题", are left to the button.
    if (at == buttons.end())
        return false;
    // The vectors compare equal only while the hard mode asks; the four options form one line of
    // four places.
    const std::vector<GridPlace> places = buttons == m_grid ? practiceGridPlaces()
                                                            : std::vector<GridPlace>{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    const int target = arrowTarget(places, static_cast<int>(at - buttons.begin()), arrow);
    // The arrows move the focus only; Space or Enter answers. The focus came by keyboard: its frame
    // shows, as after Tab.
    window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
    buttons[static_cast<std::size_t>(target)]->setFocus(Qt::TabFocusReason);
    return true;
}
