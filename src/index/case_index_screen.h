#pragma once

#include "base/screen.h"
#include "sound/music_loop.h"

#include <string_view>
#include <vector>

class ClickableLabel;
class ScreenLabel;
struct ChartTarget;

// Form30, the classification chart that leads to every case, to the quiz, to the learner's record
// and to practice: the 27 rhythms in boxes under their groups, joined by red lines, and the pink
// "总测验", "学习记录" and "练习" boxes. The rhythm labels and the pink boxes open their screen on a click (or Space or Enter after Tab has brought the focus there);
// headings and lines do nothing. While the chart is shown its music plays in a loop.
class CaseIndexScreen : public Screen {
    Q_OBJECT
public:
    explicit CaseIndexScreen(Navigator &navigator);

    MusicLoop &musicLoop() { return m_music; }

    // A rhythm's label: the case with that number. The music loop stops; the music plays on.
    void openCase(int caseNumber);
    // "总测验": the quiz.
    void openQuiz();
    // "学习记录": the learner's record.
    void openRecord();
    // "练习": practice.
    void openPractice();

    // A label of the chart by its name ("Label5", "Label30(2)"), or null.
    ScreenLabel *label(std::string_view name) const;
    // The clickable labels in the order Tab visits them: the 27 rhythms in case order, then the quiz, the record and practice.
    const std::vector<ClickableLabel *> &clickableLabels() const { return m_clickable; }

protected:
    // Each arrival switches the loop on and starts music A at once from its beginning.
    void onActivate() override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void open(const ChartTarget &target);

    MusicLoop m_music;
    std::vector<ScreenLabel *> m_labels;
    std::vector<ClickableLabel *> m_clickable;
};
