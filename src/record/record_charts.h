#pragma once

#include "history/history_model.h"

#include <QColor>
#include <QWidget>

#include <vector>

// The three views of the learner's record, painted with Qt's painter on the screen's colour: the
// share right per rhythm as horizontal bars, grouped as on the case index chart; the quiz totals
// over time as a line over the grade bands; and (drawn by the screen) the last quiz's wrong answers.

// The bar colours by band: green from 80 % right, amber from 50 %, red-brown below, grey never seen.
QColor bandColour(ShareBand band);

// The bars: two columns of groups, each rhythm a row with its name, its bar and its counts.
class RhythmBars : public QWidget {
    Q_OBJECT
public:
    explicit RhythmBars(QWidget *parent = nullptr);
    void setTallies(const CaseTallies &tallies);
    const CaseTallies &tallies() const { return m_tallies; }

    // Where each rhythm's row stands (its whole row, in the widget), for tests and the gallery.
    QRect rowRect(int caseNumber) const;
    // The bar's frame, its full length standing for all answers right.
    QRect barFrame(int caseNumber) const;
    // The bar's filled length in pixels for a case: its share of the bar's full length.
    int barLength(int caseNumber) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row {
        int caseNumber = 0; // 0 for a group's heading
        std::string_view group;
        int column = 0;
        int line = 0;
    };
    std::vector<Row> m_rows;
    CaseTallies m_tallies{};
};

// The totals of the finished quizzes, oldest first, as points joined by a line over the shaded
// grade bands, with the days along the axis.
class TotalsChart : public QWidget {
    Q_OBJECT
public:
    explicit TotalsChart(QWidget *parent = nullptr);
    void setRuns(std::vector<RunRecord> runs);
    const std::vector<RunRecord> &runs() const { return m_runs; }
    // The point of the i-th run shown (0 the oldest shown) in the widget.
    QPointF pointOf(std::size_t i) const;
    // At most this many of the latest runs are drawn.
    static constexpr std::size_t kMostRuns = 60;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF plotArea() const;
    std::vector<RunRecord> m_runs; // the ones shown
};
