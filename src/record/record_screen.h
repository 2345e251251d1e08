#pragma once

#include "base/screen.h"
#include "history/history_model.h"

#include <array>
#include <vector>

class HistoryLog;
class QLabel;
class QPushButton;
class RhythmBars;
class ScreenLabel;
class TotalsChart;
class WrongAnswerRow;

// Form32, the learner's record ("学习记录"), reached from the case index chart: three views of the
// history, switched by the buttons along the top: the share right per rhythm, the quiz totals over
// time, and the last quiz's wrong answers a page at a time, each with its strip and a button to
// that case's screen. The rhythms' view shows the quiz's tallies or practice's, switched by two
// buttons below it ("测验", "练习"). "导出…" writes every answer as CSV where the student chooses;
// "返回" goes back to the chart. Every arrival reads the history afresh and shows the rhythms'
// quiz tallies.
class RecordScreen : public Screen {
    Q_OBJECT
public:
    enum class View { Rhythms, Totals, Wrong };
    // Whose answers the rhythms' bars count.
    enum class Tallies { Quiz, Practice };
    static constexpr int kWrongPerPage = 3;

    explicit RecordScreen(Navigator &navigator);
    ~RecordScreen() override;

    // What the screen reads and exports; none shows an empty history.
    void setHistory(HistoryLog *history) { m_history = history; }

    void showView(View view);
    View view() const { return m_view; }
    // Reads the history again and draws the view shown.
    void refresh();
    // "导出…": the file dialog, then the export. Writing straight to a file, for the keyboard-less
    // path of tests: true when written.
    void exportWithDialog();
    bool exportTo(const QString &file, QString *error = nullptr);
    void showTallies(Tallies tallies);
    Tallies tallies() const { return m_tallies; }
    void showPage(int page);
    int page() const { return m_page; }
    int pageCount() const;

    // The controls by role, with their object names.
    QPushButton *rhythmsButton() const { return m_viewButtons[0]; } // Command1 "按心律"
    QPushButton *totalsButton() const { return m_viewButtons[1]; }  // Command2 "测验成绩"
    QPushButton *wrongButton() const { return m_viewButtons[2]; }   // Command3 "上次错题"
    QPushButton *exportButton() const { return m_export; }          // Command4 "导出…"
    QPushButton *backButton() const { return m_back; }              // Command5 "返回"
    QPushButton *previousPageButton() const { return m_previous; }  // Command6 "上一页"
    QPushButton *nextPageButton() const { return m_next; }          // Command7 "下一页"
    // The button of the wrong answer at place `row` (0 … 2) of the page, which opens its case.
    QPushButton *caseButton(int row) const;                        // Command8 … Command10
    QPushButton *quizTalliesButton() const { return m_talliesButtons[0]; }     // Command11 "测验"
    QPushButton *practiceTalliesButton() const { return m_talliesButtons[1]; } // Command12 "练习"
    RhythmBars *rhythmBars() const { return m_bars; }
    TotalsChart *totalsChart() const { return m_totals; }
    const std::vector<AnswerRecord> &wrongAnswers() const { return m_wrong; }
    QLabel *pageLine() const;                                      // Label3
    QLabel *emptyLine() const;                                     // Label2

protected:
    void onActivate() override;

private:
    void updateTabOrder();

    HistoryLog *m_history = nullptr;
    View m_view = View::Rhythms;
    Tallies m_tallies = Tallies::Quiz;
    CaseTallies m_quizTallies{};
    CaseTallies m_practiceTallies{};
    int m_page = 0;
    std::vector<AnswerRecord> m_wrong;
    ScreenLabel *m_title = nullptr;
    ScreenLabel *m_empty = nullptr;
    ScreenLabel *m_pageLine = nullptr;
    std::array<QPushButton *, 3> m_viewButtons{};
    std::array<QPushButton *, 2> m_talliesButtons{};
    QPushButton *m_export = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    RhythmBars *m_bars = nullptr;
    TotalsChart *m_totals = nullptr;
    std::array<WrongAnswerRow *, kWrongPerPage> m_rows{};
};
