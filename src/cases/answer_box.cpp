#include "cases/answer_box.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/qt_texts.h"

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
    pal.setColor(QPalette::Base, toQColor(colors::kCaseGreen));
    pal.setColor(QPalette::Text, toQColor(colors::kBlue));
    setPalette(pal);
    viewport()->setCursor(Qt::ArrowCursor);
    // Its text can be selected, by mouse or, once clicked into, by keyboard, and copied; Tab moves
    // on to the next control. It is not a Tab stop of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus);
}

void AnswerBox::contextMenuEvent(QContextMenuEvent *event)
{
    useChineseQtTexts();
    QTextEdit::contextMenuEvent(event);
}

bool AnswerBox::showsWhole() const
{
    QTextDocument *doc = document();
    doc->setTextWidth(viewport()->width());
    return doc->documentLayout()->documentSize().height() <= viewport()->height();
}
