// Printing a case from its screen: the pages on a printer set to PDF output, read back with
// poppler (the case's text and only its, the strip's grid in true millimetres, the paper's corner
// whatever the margins), and Ctrl+P on the screen, which opens the print dialog over it while
// its sweep, music and credit line go on.
#include "app/case_printing.h"
#include "app/screen_set.h"
#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/text.h"
#include "cases/answer_box.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "clock/stepped_clock.h"
#include "print/case_book.h"
#include "print/page_layout.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/pdf_pages.h"
#include "support/widget_keys.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Whether the printer made in this process has loaded Qt's printing plugin.
bool printingPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("printsupport/libcupsprintersupport");
}
bool g_printerMade = false;

QString textOf(std::string_view s) { return withoutSpace(fromUtf8(s)); }

// The page numbers at the foot: the book's count its pages, a printed case its own.
QString withoutFolios(QString page) { return withoutSpace(page.remove(QRegularExpression(QStringLiteral("— \\d+ —")))); }

struct PaperRow {
    const char *name;
    int caseNumber;
    QPageSize::PageSizeId size;
    double marginMm; // kept by a printer that does not print to the paper's edge
    const char *pdfinfoSize;
};

const PaperRow kPapers[] = {
    {"A4", 5, QPageSize::A4, 0, "595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"},
    {"LetterWithMargins", 24, QPageSize::Letter, 10, "612 x 792 pts \\(letter\\)"},
};

// One case printed as the dialog leaves the printer: on a PDF file, on the paper chosen.
class CasePrintingTest : public testing::TestWithParam<PaperRow> {
protected:
    static void SetUpTestSuite()
    {
        installFontSubstitutions();
        s_dir = new QTemporaryDir;
        s_book = s_dir->filePath(QStringLiteral("book.pdf"));
        QString reason;
        ASSERT_TRUE(writeCaseBook(s_book, QDate(2024, 1, 1), &reason)) << reason.toStdString();
        s_contents = caseBookContents();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_book;
    static inline CaseBookContents s_contents;
};

TEST_P(CasePrintingTest, ThePdfHoldsTheCasesPagesAtTrueScale)
{
    const PaperRow &row = GetParam();
    const QString pdf = s_dir->filePath(QStringLiteral("%1.pdf").arg(QLatin1String(row.name)));
    {
        QPrinter printer(QPrinter::HighResolution);
        g_printerMade = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(row.size), QPageLayout::Portrait,
                                          QMarginsF(row.marginMm, row.marginMm, row.marginMm, row.marginMm),
                                          QPageLayout::Millimeter));
        printer.setFullPage(row.marginMm == 0);
        ASSERT_TRUE(printCase(printer, row.caseNumber));
    }
    const Outcome info = run(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+") + QLatin1String(row.pdfinfoSize))))
        << info.out.toStdString();

    // The case's title and twelve texts, and no other case's title.
    const CaseRecord &record = caseRecord(row.caseNumber);
    const QStringList pages = pdfPageTexts(pdf);
    const QString all = withoutSpace(pages.join(QString()));
    EXPECT_TRUE(all.startsWith(textOf(record.title)));
    QString own = textOf(record.title);
    for (CaseItem item : kItemsInScreenOrder) {
        EXPECT_TRUE(all.contains(textOf(record.text(item)))) << caseItemName(item);
        own += textOf(record.text(item));
    }
    for (const CaseRecord &other : caseCatalogue()) {
        if (other.number != record.number && !own.contains(textOf(other.title))) {
            EXPECT_FALSE(all.contains(textOf(other.title))) << other.number;
        }
    }

    // On A4, the very pages the book gives the case, but for their numbers.
    if (row.size == QPageSize::A4) {
        const QStringList book = pdfPageTexts(s_book);
        const int first = s_contents.casePage[static_cast<std::size_t>(row.caseNumber - 1)];
        const int count = s_contents.casePage[static_cast<std::size_t>(row.caseNumber)] - first;
        ASSERT_EQ(pages.size() - 1, count); // the last form feed ends the last page
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(withoutFolios(pages.at(i)), withoutFolios(book.at(first - 1 + i))) << "page " << i + 1;
    }

    // The strip on the first page: at the body's left edge on this paper, 177.5 mm long, its grid
    // of 1 mm squares down the calibration and along its whole length.
    const QImage image = renderPdfPage(pdf, 1, s_dir->filePath(QLatin1String(row.name)));
    const std::optional<StripOnPage> strip = findStrip(image);
    ASSERT_TRUE(strip.has_value());
    const QSizeF paperMm = QPageSize(row.size).size(QPageSize::Millimeter);
    const print::Paper paper{paperMm.width(), paperMm.height()};
    EXPECT_NEAR(strip->left / kPdfPxPerMm, paper.bodyLeftMm(), 0.3);
    EXPECT_NEAR((strip->right - strip->left + 1) / kPdfPxPerMm, 177.5, 0.3);
    const StripGrid grid = measureGrid(image, *strip);
    ASSERT_GE(grid.rows.size(), 15u);
    EXPECT_NEAR(grid.down.size / kPdfPxPerMm, 1.0, 0.005);
    EXPECT_GE(grid.along.spaces, 175);
    EXPECT_NEAR(grid.along.size / kPdfPxPerMm, 1.0, 0.005);
}

INSTANTIATE_TEST_SUITE_P(CasePrinting, CasePrintingTest, testing::ValuesIn(kPapers),
                         [](const testing::TestParamInfo<PaperRow> &info) { return std::string(info.param.name); });

TEST(CasePrintingFailure, APrinterThatCannotStartIsReported)
{
    // "Print to file" into a folder that does not exist: nothing is written, and the caller hears.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("missing/case.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    g_printerMade = true;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_FALSE(printCase(printer, 3));
    EXPECT_FALSE(QFile::exists(pdf));
}

bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

bool focusIn(const QWidget *window)
{
    return QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
}

// The real screens on a stepped clock: the timers move only when the test says.
class CasePrintDialogTest : public testing::Test {
protected:
    RecordingPlayer player;
    SteppedClock clock;
    std::unique_ptr<ScreenSet> screens;

    void SetUp() override
    {
        sound::setPlayer(&player);
        screens = std::make_unique<ScreenSet>(clock);
    }
    void TearDown() override
    {
        screens.reset();
        sound::setPlayer(nullptr);
    }
};

TEST_F(CasePrintDialogTest, CtrlPOpensTheDialogOverTheCaseWhileItsTimersGoOn)
{
    screens->arrive(ScreenId::caseScreen(10));
    auto &c = dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(10)));
    ASSERT_TRUE(waitFor([&] { return focusIn(&c); }));
    // Case 10's monitor button leaves its music loop on: monitor and music both run.
    c.button(CaseItem::P)->click();
    c.monitorButton()->click();
    clock.advance(300);
    ASSERT_TRUE(c.musicLoop().isOn());
    // Nothing of printing is loaded until it is asked for.
    if (!g_printerMade) {
        EXPECT_FALSE(printingPluginLoaded());
    }

    // Wherever the focus is: on a button, or in the answer box.
    for (QWidget *at : std::initializer_list<QWidget *>{c.button(CaseItem::PP), c.answerBox()}) {
        SCOPED_TRACE(at->objectName().toStdString());
        at->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), at);
        const CaseView view = c.view();
        const QString answer = c.answerBox()->toPlainText();
        const std::size_t plays = player.plays.size();

        press(Qt::Key_P, Qt::ControlModifier);
        // The press has returned with the dialog open: no event loop of its own holds it.
        auto *dialog = c.findChild<QPrintDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(QApplication::topLevelWidgets().contains(dialog));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(printingPluginLoaded());

        // The sweep, the music and the credit line go on behind it.
        const auto sweptTo = [&] { return std::pair(c.sweep().coverLeft(), c.sweep().barLeft()); };
        const auto swept = sweptTo();
        const int credits = c.creditsLine()->ticker().left();
        clock.advance(200);
        EXPECT_NE(sweptTo(), swept);
        EXPECT_NE(c.creditsLine()->ticker().left(), credits);
        EXPECT_TRUE(c.musicLoop().isOn());
        EXPECT_GT(player.plays.size(), plays); // the music's and the beats' sounds
        for (std::size_t i = plays; i < player.plays.size(); ++i)
            EXPECT_NE(player.plays[i].path, sound::encodedCuePath(Cue::Stop));

        // Esc closes it; the focus comes back where it was, and nothing else has changed.
        ASSERT_TRUE(waitFor([&] { return focusIn(dialog); }));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return c.findChild<QPrintDialog *>() == nullptr; }));
        ASSERT_TRUE(waitFor([&] { return focusIn(&c); }));
        EXPECT_EQ(QApplication::focusWidget(), at);
        EXPECT_EQ(c.view(), view);
        EXPECT_EQ(c.answerBox()->toPlainText(), answer);
        EXPECT_TRUE(c.isVisible());
        for (ScreenId id : allScreens()) {
            if (Screen *s = screens->existing(id); s && s != &c) {
                EXPECT_FALSE(s->isVisible()) << formName(id).toStdString();
            }
        }
    }
}

} // namespace
