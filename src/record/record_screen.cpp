/*
 * Builds the record screen: a title, three view buttons, the rhythm bars and the totals chart on
 * one shared place, a fixed set of wrong-answer rows, and paging, tally, export and back buttons,
 * all placed in twips. onActivate loads the data from m_history through refresh and then resets
 * the screen to the quiz tallies and the rhythm view. showView switches which widgets are visible,
 * and the wrong-answer view passes on to showPage, which fills the rows from m_wrong one page at a
 * time. The rows are plain objects deleted by the screen's destructor, while their widgets are
 * children of the screen.
 */
#include "record/record_screen.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/keyboard_rule.h"
#include "base/qt_texts.h"
#include "base/screen_label.h"
#include "base/text.h"
#include "history/history_log.h"
#include "quizbank/question_bank.h"
#include "record/record_charts.h"
#include "strips/quiz_pictures.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Shared by the bars and the totals chart. Its top is also where the first wrong-answer row
// starts.
constexpr TwipRect kChartPlace{120, 600, 9240, 5460};
// Row r starts 600 + r × 1830 twips from the top: 600, 2430, 4260, and so on.
constexpr int kRowHeightTwips = 1830;
// The left part of a question's strip, at its natural scale: about three seconds of it.
constexpr int kStripCropPx = 300;

// The button is a child of the screen. Callers that pass an empty name set the object name
// themselves afterwards.
QPushButton *makeButton(QWidget *screen, const char *name, const QString &caption, const TwipRect &place)
{
    auto *button = new QPushButton(caption, screen);
    button->setObjectName(QLatin1String(name));
    button->setFont(screenFont(kSongti, 12));
    placeWidget(button, place);
    return button;
}

ScreenLabel *makeLabel(QWidget *screen, const char *name, const TwipRect &place, double points, BgrColor text)
{
    auto *label = new ScreenLabel(QString(), screen);
    label->setObjectName(QLatin1String(name));
    // Plain text, so the captions and page lines are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(screenFont(kSongti, points));
    label->setColours(colors::kCaseGreen, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeWidget(label, place);
    return label;
}

QString captionText(int question, int option)
{
    // option counts from 1, so option 1 is captions[0]. quizQuestion checks the question number,
    // but option is not checked here. trimmed drops the blanks the bank keeps in some captions,
    // such as the leading blank of question 19's second choice.
    return fromUtf8(quizQuestion(question).captions[static_cast<std::size_t>(option - 1)]).trimmed();
}

// The left part of a question's strip, drawn at the display's scale, never scaled.
class StripCrop : public QWidget {
public:
    explicit StripCrop(QWidget *parent) : QWidget(parent) {}
    void setQuestion(int question)
    {
        m_question = question;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Question 0 means no strip has been set yet, so nothing is drawn, not even the frame.
        if (m_question == 0)
            return;
        QPainter p(this);
        const qreal ratio = p.device()->devicePixelRatioF();
        const QPixmap strip = quizPixmap(QuizPicture::questionStrip(m_question), ratio);
        // The widget's size in device pixels, rounded up, taken from the strip's top-left corner.
        // A 300-pixel width at a ratio of 1.5 reads 450 pixels of the pixmap.
        const QRect source(0, 0, static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
        // The source is drawn into the widget's logical rectangle, so the device pixels of the
        // source fill it one to one.
        p.drawPixmap(QRectF(0, 0, width(), height()), strip, source);
        p.setPen(QColor(0x40, 0x40, 0x40));
        // The frame is drawn one pixel inside the edges so that its right and bottom sides show.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    int m_question = 0;
};

} // namespace

// One wrong answer on a page: its strip, what was chosen and what was right, and its case's button.
class WrongAnswerRow {
public:
    WrongAnswerRow(QWidget *screen, int row)
    {
        const int top = kChartPlace.top + row * kRowHeightTwips;
        strip = new StripCrop(screen);
        // kStripCropPx pixels wide and 107 pixels high, converted to twips.
        placeWidget(strip, {kChartPlace.left, top, kStripCropPx * kTwipsPerPixel, 107 * kTwipsPerPixel});
        // The text starts 180 twips to the right of the strip.
        const int textLeft = kChartPlace.left + kStripCropPx * kTwipsPerPixel + 180;
        // The label reaches the chart place's right edge and is 1020 twips high.
        text = makeLabel(screen, "", {textLeft, top, kChartPlace.left + kChartPlace.width - textLeft, 1020}, 10.5,
                         qbColor(0));
        // Numbered after the screen's fixed widgets: row 0 gets Label4 and Command8, row 1 gets
        // Label5 and Command9.
        text->setObjectName(QStringLiteral("Label%1").arg(4 + row));
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setWordWrap(true);
        // The case button sits 1080 twips below the row's top, under the text.
        open = makeButton(screen, "", QString(), {textLeft, top + 1080, 1680, 495});
        open->setObjectName(QStringLiteral("Command%1").arg(8 + row));
    }
    // A null answer hides the strip, the text and the button together, which is how empty slots on
    // the last page are shown.
    void show(const AnswerRecord *answer)
    {
        for (QWidget *w : std::initializer_list<QWidget *>{strip, text, open})
            w->setVisible(answer != nullptr);
        if (!answer)
            return;
        // Kept so that the button's click handler can read it when the button is pressed.
        caseNumber = answer->caseNumber;
        strip->setQuestion(answer->question);
        text->setText(QStringLiteral("第 %1 题（%2）\n你的选择：%3\n正确答案：%4")
                          .arg(answer->ordinal)
                          .arg(QString::fromStdString(isoText(answer->when)).left(10))
                          .arg(captionText(answer->question, answer->chosen), captionText(answer->question, answer->right)));
        open->setText(QStringLiteral("看病历%1").arg(caseNumber));
    }

    StripCrop *strip = nullptr;
    ScreenLabel *text = nullptr;
    QPushButton *open = nullptr;
    int caseNumber = 0;
};

RecordScreen::RecordScreen(Navigator &navigator) : Screen(navigator, ScreenId::record(), colors::kCaseGreen)
{
    setFont(screenFont(kSongti, 9));
    m_title = makeLabel(this, "Label1", {120, 60, 2760, 450}, 18, colors::kRed);
    m_title->setText(QStringLiteral("学习记录"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    const char *captions[] = {"按心律", "测验成绩", "上次错题"};
    // Button i shows View i when cast, so the captions must follow the order of the View values;
    // showView bolds the button with the same cast.
    for (int i = 0; i < 3; ++i) {
        m_viewButtons[static_cast<std::size_t>(i)] = makeButton(this, "", QString::fromUtf8(captions[i]),
                                                                {3360 + i * 1680, 60, 1560, 450});
        m_viewButtons[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        connect(m_viewButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { showView(static_cast<View>(i)); });
    }

    m_bars = new RhythmBars(this);
    m_bars->setObjectName(QStringLiteral("Picture1"));
    placeWidget(m_bars, kChartPlace);
    // The totals chart is placed on the same rectangle as the bars; showView makes only one of
    // them visible at a time.
    m_totals = new TotalsChart(this);
    m_totals->setObjectName(QStringLiteral("Picture2"));
    placeWidget(m_totals, kChartPlace);
    for (int r = 0; r < kWrongPerPage; ++r) {
        m_rows[static_cast<std::size_t>(r)] = new WrongAnswerRow(this, r);
        QPushButton *open = m_rows[static_cast<std::size_t>(r)]->open;
        // The case number is read when the button is clicked, so the button follows whatever
        // answer the row shows at that moment. The range check rejects the 0 of a row that has
        // never shown an answer.
        connect(open, &QPushButton::clicked, this, [this, r] {
            const int n = m_rows[static_cast<std::size_t>(r)]->caseNumber;
            if (n >= 1 && n <= kCaseCount)
                switchTo(ScreenId::caseScreen(n));
        });
    }
    m_empty = makeLabel(this, "Label2", {120, 2400, 9240, 495}, 14.25, qbColor(0));
    m_empty->setAlignment(Qt::AlignCenter);

    m_previous = makeButton(this, "Command6", QStringLiteral("上一页"), {120, 6180, 1320, 495});
    // showPage clamps the page number, so stepping past either end stays on the first or last
    // page.
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    m_next = makeButton(this, "Command7", QStringLiteral("下一页"), {1560, 6180, 1320, 495});
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    m_pageLine = makeLabel(this, "Label3", {3000, 6240, 2400, 375}, 10.5, qbColor(0));
    // Below the bars, where the wrong answers' page buttons stand in their view.
    m_talliesButtons[0] = makeButton(this, "Command11", QStringLiteral("测验"), {120, 6180, 1320, 495});
    connect(m_talliesButtons[0], &QPushButton::clicked, this, [this] { showTallies(Tallies::Quiz); });
    m_talliesButtons[1] = makeButton(this, "Command12", QStringLiteral("练习"), {1560, 6180, 1320, 495});
    connect(m_talliesButtons[1], &QPushButton::clicked, this, [this] { showTallies(Tallies::Practice); });

    m_export = makeButton(this, "Command4", QStringLiteral("导出…"), {5880, 6180, 1680, 495});
    connect(m_export, &QPushButton::clicked, this, &RecordScreen::exportWithDialog);
    m_back = makeButton(this, "Command5", QStringLiteral("返回"), {7680, 6180, 1680, 495});
    connect(m_back, &QPushButton::clicked, this, [this] { switchTo(ScreenId::index()); });
    // Sets the first view's visibility, bold button and tab order before the screen is ever
    // activated.
    showView(View::Rhythms);
}

RecordScreen::~RecordScreen()
{
    // WrongAnswerRow is not a QObject, so the screen has to delete the rows itself; their widgets
    // belong to the screen.
    for (WrongAnswerRow *row : m_rows)
        delete row;
}

QPushButton *RecordScreen::caseButton(int row) const { return m_rows[static_cast<std::size_t>(row)]->open; }
QLabel *RecordScreen::pageLine() const { return m_pageLine; }
QLabel *RecordScreen::emptyLine() const { return m_empty; }

void RecordScreen::onActivate()
{
    // Refreshes first, so that showTallies hands the bars the freshly loaded tallies. showView
    // then sets visibility and tab order last.
    refresh();
    showTallies(Tallies::Quiz);
    showView(View::Rhythms);
    m_viewButtons[0]->setFocus(Qt::OtherFocusReason);
}

void RecordScreen::refresh()
{
    // With no history every view is emptied. The empty run list makes the totals chart show its
    // message.
    if (!m_history) {
        m_quizTallies = {};
        m_practiceTallies = {};
        m_totals->setRuns({});
        m_wrong.clear();
    } else {
        m_quizTallies = m_history->caseTallies();
        m_practiceTallies = practiceTallies(m_history->practiceCards());
        m_totals->setRuns(m_history->finishedRuns());
        m_wrong = m_history->lastRunWrongAnswers();
    }
    // Keeps whichever tally set was chosen last instead of resetting it.
    m_bars->setTallies(m_tallies == Tallies::Quiz ? m_quizTallies : m_practiceTallies);
}

void RecordScreen::showTallies(Tallies tallies)
{
    m_tallies = tallies;
    m_bars->setTallies(tallies == Tallies::Quiz ? m_quizTallies : m_practiceTallies);
    for (int i = 0; i < 2; ++i) {
        // The tallies shown read in bold on their button, as the view's does.
        QFont f = m_talliesButtons[static_cast<std::size_t>(i)]->font();
        // Button i is bold when i equals the Tallies value: 0 for quiz and 1 for practice, in the
        // order the constructor created the buttons.
        f.setBold(i == static_cast<int>(tallies));
        m_talliesButtons[static_cast<std::size_t>(i)]->setFont(f);
    }
}

int RecordScreen::pageCount() const
{
    // Rounds up, and never returns less than 1, so showPage always has a valid last page. At 3
    // answers a page, 7 wrong answers give 3 pages and none gives 1.
    return std::max<int>(1, static_cast<int>((m_wrong.size() + kWrongPerPage - 1) / kWrongPerPage));
}

void RecordScreen::showView(View view)
{
    m_view = view;
    m_bars->setVisible(view == View::Rhythms);
    m_totals->setVisible(view == View::Totals);
    for (QPushButton *b : m_talliesButtons)
        b->setVisible(view == View::Rhythms);
    for (int i = 0; i < 3; ++i) {
        // The view shown reads in bold on its button.
        QFont f = m_viewButtons[static_cast<std::size_t>(i)]->font();
        f.setBold(i == static_cast<int>(view));
        m_viewButtons[static_cast<std::size_t>(i)]->setFont(f);
    }
    // The wrong-answer view always opens on its first page. showPage then sets the rows, the
    // paging widgets and the tab order itself.
    if (view == View::Wrong) {
        showPage(0);
        return;
    }
    // The other views hide every wrong-answer row and all the paging widgets.
    for (WrongAnswerRow *row : m_rows)
        row->show(nullptr);
    m_previous->hide();
    m_next->hide();
    m_pageLine->hide();
    m_empty->hide();
    updateTabOrder();
}

void RecordScreen::showPage(int page)
{
    // Clamping makes any page request valid, including −1 or one past the end.
    m_page = std::clamp(page, 0, pageCount() - 1);
    for (int r = 0; r < kWrongPerPage; ++r) {
        // Row r of page p shows answer p × kWrongPerPage + r. Slots past the end of the list get
        // nullptr and are hidden.
        const std::size_t at = static_cast<std::size_t>(m_page * kWrongPerPage + r);
        m_rows[static_cast<std::size_t>(r)]->show(at < m_wrong.size() ? &m_wrong[at] : nullptr);
    }
    // Paging buttons appear only when the answers do not fit on one page. They are then enabled or
    // greyed at the first and last page.
    const bool paged = m_wrong.size() > static_cast<std::size_t>(kWrongPerPage);
    m_previous->setVisible(paged);
    m_next->setVisible(paged);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    // Exactly one of the page line and the empty message is visible, depending on whether any
    // answer was wrong.
    m_pageLine->setVisible(!m_wrong.empty());
    m_pageLine->setText(QStringLiteral("第 %1/%2 页，共 %3 题答错").arg(m_page + 1).arg(pageCount()).arg(m_wrong.size()));
    m_empty->setVisible(m_wrong.empty());
    m_empty->setText(QStringLiteral("上次测验没有答错的题"));
    // A button greyed under the focus passes it on, as everywhere in the program.
    updateTabOrder();
}

void RecordScreen::updateTabOrder()
{
    QList<QWidget *> order;
    // The order lists every button, whether it is visible or not.
    for (QPushButton *b : m_viewButtons)
        order << b;
    for (WrongAnswerRow *row : m_rows)
        order << row->open;
    order << m_talliesButtons[0] << m_talliesButtons[1] << m_previous << m_next << m_export << m_back;
    setLayoutTabOrder(order);
}

bool RecordScreen::exportTo(const QString &file, QString *error)
{
    // Left as the reason when there is no history, because the && then skips exportCsv.
    std::string reason = "no history";
    const bool ok = m_history && m_history->exportCsv(file.toStdString(), reason);
    // The error pointer may be null, and then the reason is simply dropped.
    if (!ok && error)
        *error = QString::fromStdString(reason);
    return ok;
}

void RecordScreen::exportWithDialog()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents folder is known or it does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    useChineseQtTexts();
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出学习记录"),
                                                      QDir(folder).filePath(QStringLiteral("学习记录.csv")),
                                                      QStringLiteral("CSV 文件 (*.csv)"));
    // Cancelling the dialog gives an empty name and exports nothing.
    if (file.isEmpty())
        return;
    QString error;
    if (!exportTo(file, &error)) {
        // Only a failure is reported, with the native form of the path and the reason. A
        // successful export shows no message.
        QMessageBox box(QMessageBox::NoIcon, windowTitle(),
                        QStringLiteral("无法导出学习记录到 %1：%2").arg(QDir::toNativeSeparators(file), error),
                        QMessageBox::Ok, this);
        box.exec();
    }
}
