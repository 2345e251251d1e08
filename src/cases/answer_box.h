#pragma once

#include <QTextEdit>

// The answer box of a case screen: multi-line, read-only, borderless, lines wrapped at its
// width, 宋体 10.5 pt bold in blue on the screen's green. The analysis panel shows it 4095 twips
// wide, the causes and treatment panels 8800 wide; it is always 2175 high.
class AnswerBox : public QTextEdit {
    Q_OBJECT
public:
    explicit AnswerBox(QWidget *parent = nullptr);

    // Whether the whole text fits in the box at its present size, with no line cut off.
    bool showsWhole() const;

protected:
    // Its menu (copy, select all) in Chinese, as Qt's other texts.
    void contextMenuEvent(QContextMenuEvent *event) override;
};
