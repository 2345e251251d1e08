#include "cases/answer_box.h"

#include "app/colors.h"
#include "app/fonts.h"

#include <QAbstractTextDocumentLayout>

AnswerBox::AnswerBox(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setFont(screenFont(kSongti, 10.5, {.bold = true}));
    document()->setDocumentMargin(2);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(0x0080FF80));
    pal.setColor(QPalette::Text, toQColor(0x00FF0000));
    setPalette(pal);
    viewport()->setCursor(Qt::ArrowCursor);
}

bool AnswerBox::showsWhole() const
{
    QTextDocument *doc = document();
    doc->setTextWidth(viewport()->width());
    return doc->documentLayout()->documentSize().height() <= viewport()->height();
}
