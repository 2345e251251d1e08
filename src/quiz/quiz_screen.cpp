#include "quiz/quiz_screen.h"

#include "base/captioned_frame.h"
#include "base/colour_conversion.h"
#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/keyboard_rule.h"
#include "base/qt_texts.h"
#include "base/screen_label.h"
#include "base/text.h"
#include "calipers/caliper_overlay.h"
#include "history/history_log.h"
#include "quiz/quiz_widgets.h"
#include "quizbank/question_bank.h"
#include "sound/play_cue.h"

#include <QKeyEvent>
#include <QMessageBox>

#include <vector>

namespace {

// The strip area: the empty grid and every question strip, one over the other.
constexpr TwipRect kStripPlace{0, 360, 9480, 1605};
constexpr int kCreditsIntervalMs = 200;
constexpr int kCreditsTop = 6360;
constexpr int kWipeIntervalMs = 10;

constexpr BgrColor kOptionText = 0x00FF0000;
constexpr BgrColor kOptionGround = 0x00C0C0C0; // the frame's grey, which the buttons stand on
constexpr BgrColor kPictureGround = 0x00C0C0C0; // the light grey the tick and the cross are drawn on

struct LabelRow {
    const char *name;
    const char *caption;
    TwipRect place;
    BgrColor text;
};
// The score rate and the two counts, 宋体 18 pt centred on the screen's own colour.
constexpr LabelRow kRate{"Label4", "得分率: 0%", {5880, 2520, 2895, 615}, 0x0000FF00};
constexpr LabelRow kCorrect{"Label3", "答对选题数: 0", {5880, 3240, 2895, 495}, 0x00FF0000};
constexpr LabelRow kAnswered{"Label5", "已做选题数: 0", {5880, 3960, 3015, 495}, 0x00FF00FF};

struct OptionRow {
    TwipRect place;
    double points;
};
constexpr OptionRow kOptions[] = {
    {{600, 2880, 4215, 735}, 12},
    {{600, 3600, 4215, 735}, 12},
    {{600, 4320, 4215, 735}, 14.25},
    {{600, 5040, 4215, 735}, 14.25},
};

// The draw button and the OK button share one place; the draw button covers the OK button.
constexpr TwipRect kDrawPlace{5160, 4920, 1215, 1335};
constexpr TwipRect kBackPlace{6600, 4920, 1215, 1335};
constexpr TwipRect kRetakePlace{8040, 4920, 1215, 1335};

BgrColor rateColour(RateColour colour)
{
    switch (colour) {
    case RateColour::Green: return qbColor(10);
    case RateColour::Yellow: return qbColor(14);
    case RateColour::Magenta: return qbColor(13);
    }
    return qbColor(10);
}

ScreenLabel *makeLabel(const LabelRow &row, QWidget *screen)
{
    auto *label = new ScreenLabel(QString::fromUtf8(row.caption), screen);
    label->setObjectName(QLatin1String(row.name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(screenFont(kSongti, 18));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setColours(colors::kQuizPink, row.text);
    placeWidget(label, row.place);
    return label;
}

QPushButton *makeButton(QPushButton *button, const char *name, const QString &caption, double points,
                        const TwipRect &place)
{
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setFont(screenFont(kSongti, points));
    placeWidget(button, place);
    return button;
}

QLabel *makeDigit(const char *name, int left, QWidget *screen)
{
    auto *label = new QLabel(QStringLiteral(" "), screen);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    placeWidget(label, {left, 1920, 1215, 495});
    label->hide();
    return label;
}

} // namespace

QuizScreen::QuizScreen(Navigator &navigator, std::unique_ptr<UniformSource> source)
    : Screen(navigator, ScreenId::quiz(), colors::kQuizPink),
      m_source(source ? std::move(source) : std::make_unique<ClockSeededSource>()),
      m_wipeTimer(navigator.clock().makeTimer("wipe", kWipeIntervalMs, [this] { wipeStep(); }))
{
    setFont(screenFont(kSongti, 9));

    // Back to front. Behind every other control the pictures and the labels: the empty grid, the
    // strips over it, the introduction over the strips, the counts and the credit line.
    m_grid = new QuizPictureBox(QuizPicture::grid(), QStringLiteral("Image1"), kStripPlace, this);
    for (int q = 1; q <= kQuestionCount; ++q) {
        auto *strip = new QuizPictureBox(QuizPicture::questionStrip(q), QStringLiteral("Image%1").arg(q + 1),
                                         kStripPlace, this);
        strip->addCalipers();
        strip->hide();
        m_strips[static_cast<std::size_t>(q - 1)] = strip;
    }

    m_intro = new ScreenLabel(QStringLiteral("本套测验题为25个心电图诊断选择题，按〈第一道题〉键开始！"), this);
    m_intro->setObjectName(QStringLiteral("Label7"));
    m_intro->setTextFormat(Qt::PlainText);
    m_intro->setFont(screenFont(kKaiti, 26.25));
    m_intro->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_intro->setWordWrap(true);
    m_intro->setColours(colors::kQuizPink, qbColor(0));
    placeWidget(m_intro, {0, 360, 9495, 1695});

    m_firstDigit = makeDigit("Label1", 6840, this);
    m_secondDigit = makeDigit("Label2", 5400, this);
    m_rate = makeLabel(kRate, this);
    m_correct = makeLabel(kCorrect, this);
    m_answered = makeLabel(kAnswered, this);
    m_credits = new CreditsLine(this, QStringLiteral("Label6"),
                                {kCreditsIntervalMs, kCreditsTop, kWindowWidthTwips}, navigator.clock());

    // The windowed controls, back to front: OK, the frame, the options, the draw button, the
    // cross, back to study, retake, the tick.
    m_ok = makeButton(new WrappingButton(this), "Command1", QStringLiteral("确定\"OK\""), 18, kDrawPlace);
    connect(m_ok, &QPushButton::clicked, this, &QuizScreen::checkAnswer);

    // Frame1: a grey box with its red caption; the option buttons stand in front of it.
    m_frame = new CaptionedFrame(QStringLiteral("Frame1"), QStringLiteral("请为该心电图选择正确的诊断"), {360, 2280, 4695, 3975},
                                 0x000000FF, screenFont(kSongti, 14.25), this, BgrColor{0x00C0C0C0});

    for (int n = 1; n <= 4; ++n) {
        const OptionRow &row = kOptions[n - 1];
        auto *option = new OptionButton(QStringLiteral("Option%1").arg(n), this);
        option->setFont(screenFont(kSongti, row.points, {.underline = true}));
        QPalette pal = option->palette();
        pal.setColor(QPalette::WindowText, toQColor(kOptionText));
        pal.setColor(QPalette::ButtonText, toQColor(kOptionText));
        pal.setColor(QPalette::Window, toQColor(kOptionGround));
        pal.setColor(QPalette::Button, toQColor(kOptionGround));
        option->setPalette(pal);
        option->setAutoFillBackground(true);
        placeWidget(option, row.place);
        connect(option, &QAbstractButton::toggled, this, [this, n](bool checked) {
            if (checked)
                chosen(n);
            else if (!m_choosing && m_progress.choice() == n)
                m_progress.choose(0);
        });
        option->installEventFilter(this);
        m_options[static_cast<std::size_t>(n - 1)] = option;
    }

    m_draw = new DrawButton(this);
    makeButton(m_draw, "Command101", QStringLiteral("第一道题"), 21.75, kDrawPlace);
    connect(m_draw, &QPushButton::clicked, this, &QuizScreen::drawQuestion);
    connect(m_draw, &DrawButton::releasedOver, this, &QuizScreen::showPairAgain);

    m_cross = new QuizPictureBox(QuizPicture::cross(), QStringLiteral("Picture1"), {480, 2760, 4455, 3015}, this,
                                 kPictureGround);
    m_cross->hide();

    m_back = makeButton(new WrappingButton(this), "Command2", QStringLiteral("返回学习"), 21.75, kBackPlace);
    connect(m_back, &QPushButton::clicked, this, &QuizScreen::returnToIndex);
    m_retake = makeButton(new WrappingButton(this), "Command3", QStringLiteral("再次测验"), 21.75, kRetakePlace);
    connect(m_retake, &QPushButton::clicked, this, &QuizScreen::retake);

    m_tick = new QuizPictureBox(QuizPicture::tick(), QStringLiteral("Picture2"), {480, 2880, 4335, 2895}, this,
                                kPictureGround);

    // Calipers lie on the strip until any button is clicked.
    clearCalipersOnButtons(this);
    showProgress();
}

QuizScreen::~QuizScreen() = default;

QPushButton *QuizScreen::okButton() const { return m_ok; }
QPushButton *QuizScreen::drawButton() const { return m_draw; }

void QuizScreen::onLoad() { resetQuiz(ResetKind::Load); }

void QuizScreen::onActivate() { resetQuiz(ResetKind::Arrival); }

void QuizScreen::resetQuiz(ResetKind kind)
{
    if (kind != ResetKind::Retake) {
        m_source->reseedFromClock();
        m_credits->reset();
    }
    m_progress.reset(kind);
    clearCalipers(this);
    showProgress();
    // A fresh quiz starts at its first draw, not on "返回学习" where the last visit may have left it.
    m_draw->setFocus(Qt::OtherFocusReason);
}

void QuizScreen::retake()
{
    if (m_progress.retakeEnabled())
        resetQuiz(ResetKind::Retake);
}

void QuizScreen::returnToIndex() { switchTo(ScreenId::index()); }

void QuizScreen::drawQuestion()
{
    if (!m_progress.drawShown() || !m_progress.drawEnabled())
        return;
    const int question = m_progress.draw(*m_source);
    m_wipeEndedMs.reset();
    for (QuizPictureBox *strip : m_strips) {
        strip->calipers()->setCalipersEnabled(false); // until the strip is wholly written
        strip->setWidthTwips(0);
    }
    showQuestion(question);
    if (!m_wipeTimer->isActive())
        m_wipeTimer->start();
    showProgress();
    // The draw button hides under OK: the focus goes to the answers rather than on to whatever
    // follows, which may be the way out of the quiz.
    option(1)->setFocus(Qt::OtherFocusReason);
}

void QuizScreen::showQuestion(int question)
{
    for (int q = 1; q <= kQuestionCount; ++q)
        strip(q)->setVisible(q == question);
    showCaptions(question);
}

void QuizScreen::showCaptions(int question)
{
    const QuizQuestion &entry = quizQuestion(question);
    for (int n = 1; n <= 4; ++n)
        option(n)->setText(fromUtf8(entry.captions[static_cast<std::size_t>(n - 1)]));
}

void QuizScreen::showPairAgain()
{
    const std::optional<int> question = m_progress.pairQuestion();
    if (!question)
        return;
    strip(*question)->show();
    showCaptions(*question);
}

void QuizScreen::checkAnswer()
{
    if (!m_progress.okShown())
        return;
    const OkResult result = m_progress.ok();
    showProgress();
    if (result == OkResult::NoChoice) {
        // The one message of the program; the wipe and the credit line go on behind it.
        useChineseQtTexts();
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), QStringLiteral("请选择正确答案后再OK"), QMessageBox::Ok,
                        this);
        box.exec();
        return;
    }
    record();
    focusOnward();
    playCue(result == OkResult::Right ? Cue::Right : Cue::Wrong, PlayMode::Sync);
    if (m_progress.endIfComplete()) {
        showProgress();
        focusOnward();
    }
}

void QuizScreen::record()
{
    const std::optional<int> question = m_progress.shownQuestion();
    if (!m_history || !question)
        return;
    // Kept before the answer's sound: a program ended during it has kept the answer.
    const std::int64_t now = navigator().clock().elapsedMs();
    m_history->quizAnswered({.ordinal = m_progress.answered(),
                             .question = *question,
                             .chosen = m_progress.choice(),
                             .right = quizQuestion(*question).right,
                             .answerMs = m_wipeEndedMs ? now - *m_wipeEndedMs : 0});
    if (m_progress.answered() == kQuizLength)
        m_history->quizEnded(m_progress.correct(), m_progress.answered());
}

void QuizScreen::focusOnward()
{
    // OK has hidden (or the draw button gone grey after the last answer), and Qt passes the focus
    // on along the tab order, which may reach "返回学习": an Enter pressed for the next question
    // would then leave the quiz.
    if (m_progress.drawShown() && m_progress.drawEnabled())
        m_draw->setFocus(Qt::OtherFocusReason);
    else if (m_progress.retakeEnabled())
        m_retake->setFocus(Qt::OtherFocusReason);
}

void QuizScreen::wipeStep()
{
    StripWipe &wipe = m_progress.wipe();
    wipe.tick();
    const std::optional<int> shown = m_progress.shownQuestion();
    if (!wipe.running()) {
        m_wipeTimer->stop();
        m_wipeEndedMs = navigator().clock().elapsedMs();
        if (shown)
            strip(*shown)->calipers()->setCalipersEnabled(true);
        return;
    }
    if (shown)
        strip(*shown)->setWidthTwips(wipe.width());
}

void QuizScreen::chosen(int number)
{
    m_choosing = true;
    for (int n = 1; n <= 4; ++n)
        if (n != number)
            option(n)->setChecked(false);
    m_choosing = false;
    m_progress.choose(number);
}

void QuizScreen::showProgress()
{
    const QuizProgress &p = m_progress;
    // The pictures first, then the buttons: a button that hides with the focus passes it on to
    // the next control in view.
    m_intro->setVisible(p.introShown());
    m_tick->setVisible(p.tickShown());
    m_cross->setVisible(p.crossShown());
    // Options under the tick or the cross are out of reach of the keyboard as of the mouse.
    const bool covered = p.tickShown() || p.crossShown();
    for (OptionButton *o : m_options) {
        o->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
        if (p.choice() == 0 && o->isChecked()) {
            m_choosing = true;
            o->setChecked(false);
            m_choosing = false;
        }
    }

    m_draw->setText(fromUtf8(p.drawCaption()));
    m_draw->setEnabled(p.drawEnabled());
    m_draw->setVisible(p.drawShown());
    m_ok->setVisible(p.okShown());
    m_retake->setEnabled(p.retakeEnabled());

    m_rate->setText(fromUtf8(p.rateLine()));
    QPalette pal = m_rate->palette();
    pal.setColor(QPalette::WindowText, toQColor(rateColour(p.rateColour())));
    m_rate->setPalette(pal);
    m_correct->setText(fromUtf8(p.correctLine()));
    m_answered->setText(fromUtf8(p.answeredLine()));
    m_firstDigit->setText(p.firstDigit() ? QString::number(*p.firstDigit()) : QStringLiteral(" "));
    m_secondDigit->setText(p.secondDigit() ? QString::number(*p.secondDigit()) : QStringLiteral(" "));

    // The chain holds every control of the tab order, also those that take no focus now (the
    // pictures, the frame, covered options): Qt links only controls that take focus, so each is
    // linked while it does and then given back its own policy.
    QList<QWidget *> order;
    std::vector<Qt::FocusPolicy> policies;
    for (QuizControl c : p.tabOrder()) {
        QWidget *w = control(c);
        order << w;
        policies.push_back(w->focusPolicy());
        w->setFocusPolicy(Qt::TabFocus);
    }
    setLayoutTabOrder(order);
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i]->setFocusPolicy(policies[static_cast<std::size_t>(i)]);
}

QWidget *QuizScreen::control(QuizControl which) const
{
    switch (which) {
    case QuizControl::Ok: return m_ok;
    case QuizControl::Draw: return m_draw;
    case QuizControl::Tick: return m_tick;
    case QuizControl::Cross: return m_cross;
    case QuizControl::Choice4: return option(4);
    case QuizControl::Choice3: return option(3);
    case QuizControl::Choice2: return option(2);
    case QuizControl::Choice1: return option(1);
    case QuizControl::Frame: return m_frame;
    case QuizControl::Back: return m_back;
    case QuizControl::Retake: return m_retake;
    }
    return nullptr;
}

bool QuizScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *o = qobject_cast<OptionButton *>(watched); o && event->type() == QEvent::KeyPress)
        return optionKey(o, event);
    return Screen::eventFilter(watched, event);
}

bool QuizScreen::optionKey(OptionButton *option, QEvent *event)
{
    // The arrow keys walk the four options, as in any group of option buttons, and choose the one
    // they come to.
    int step = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: return false;
    }
    int at = 0;
    for (int n = 1; n <= 4; ++n)
        if (this->option(n) == option)
            at = n;
    const int next = (at - 1 + step + 4) % 4 + 1;
    OptionButton *target = this->option(next);
    target->setFocus(Qt::TabFocusReason);
    target->click();
    return true;
}
