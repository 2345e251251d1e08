#include "app/case_printing.h"

#include "base/qt_texts.h"
#include "base/text.h"
#include "catalogue/case_catalogue.h"
#include "print/case_book.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The name a PDF file is offered under, and a printer's queue shows: the case's title
// ("病历5　…"), in one line that a file name can hold.
QString documentName(int caseNumber)
{
    QString title = fromUtf8(caseRecord(caseNumber).title);
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    return title.simplified();
}

// The screen active again once a dialog over it has closed, with the focus where it was: not
// every window manager gives it back by itself, and none may be running.
void giveBackTo(QWidget *screen)
{
    if (screen->isVisible())
        screen->activateWindow();
}

} // namespace

CasePrinting::CasePrinting() = default;

CasePrinting::~CasePrinting()
{
    // The dialog belongs to its screen; it must not outlive the printer it shows.
    delete m_dialog.data();
}

QPrintDialog *CasePrinting::dialog() const { return m_dialog.data(); }

void CasePrinting::open(QWidget *screen, int caseNumber)
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The case book's paper; the dialog's properties may choose another.
        m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                             QPageLayout::Millimeter));
        m_printer->setFullPage(true);
        m_printer->setCreator(QStringLiteral("Quorvel"));
    }
    m_printer->setDocName(documentName(caseNumber));
    // The dialog offers a PDF file under the document's name; after one, the next case's beside it.
    if (const QString previous = m_printer->outputFileName(); !previous.isEmpty())
        m_printer->setOutputFileName(QFileInfo(previous).dir().filePath(m_printer->docName() + QStringLiteral(".pdf")));

    useChineseQtTexts();
    auto *dialog = new QPrintDialog(m_printer.get(), screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("打印%1").arg(m_printer->docName()));
    // A case is printed whole: no page range to choose.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies);
    m_dialog = dialog;
    QObject::connect(dialog, &QDialog::finished, dialog, [this, screen, caseNumber](int result) {
        giveBackTo(screen);
        if (result != QDialog::Accepted)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool printed = printCase(*m_printer, caseNumber);
        QApplication::restoreOverrideCursor();
        if (printed)
            return;
        const QString where = m_printer->outputFormat() == QPrinter::PdfFormat
                                  ? QDir::toNativeSeparators(m_printer->outputFileName())
                                  : m_printer->printerName();
        auto *box = new QMessageBox(QMessageBox::NoIcon, screen->windowTitle(),
                                    QStringLiteral("无法打印到 %1").arg(where), QMessageBox::Ok, screen);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QDialog::finished, screen, [screen] { giveBackTo(screen); });
        box->open();
    });
    // Window-modal, and no event loop of its own: the screen's timers go on behind it.
    dialog->open();
}

bool printCase(QPrinter &printer, int caseNumber)
{
    return paintCasePages(printer, caseNumber) && printer.printerState() != QPrinter::Error;
}
