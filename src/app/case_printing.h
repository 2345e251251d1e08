#pragma once

#include <QPointer>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

// Printing a case's pages from its screen: Qt's print dialog, window-modal over the screen, so
// that the screen's timers (the monitor, the music, the credit line) go on behind it as behind any
// message; the pages those the case book gives the case. The printer, and with it the user's
// choices (the printer, a PDF file, the copies), is made on the first request and kept for the
// next, so nothing of printing is loaded or asked of the system before then.
class CasePrinting {
public:
    CasePrinting();
    ~CasePrinting();
    CasePrinting(const CasePrinting &) = delete;
    CasePrinting &operator=(const CasePrinting &) = delete;

    // Opens the dialog over `screen` and returns at once; once the user accepts it, case
    // `caseNumber` is printed as the dialog was left, and what went wrong, if anything, is said
    // over the screen. A request while the dialog is open brings that one to the front.
    void open(QWidget *screen, int caseNumber);
    // The dialog while it is open, else null.
    QPrintDialog *dialog() const;

private:
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintDialog> m_dialog;
};

// Below the dialog: case `caseNumber`'s pages on `printer` as it stands (its paper, its output: a
// printer or a PDF file), from the paper's corner. False when the printer could not take them.
bool printCase(QPrinter &printer, int caseNumber);
