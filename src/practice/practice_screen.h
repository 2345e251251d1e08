#pragma once

#include "base/screen.h"
#include "clock/clock.h"
#include "common/units.h"
#include "practice/practice_session.h"
#include "rhythm/random.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CaliperOverlay;
class CaptionedFrame;
class HistoryLog;
class QCheckBox;
class QPushButton;
class ScreenLabel;

// The fresh strip of practice on the quiz's paper, its picture drawn at the display's scale, with
// calipers on it.
class PracticeStripBox : public QWidget {
    Q_OBJECT
public:
    PracticeStripBox(const TwipRect &place, QWidget *screen);

    void setStrip(const fresh::FreshStrip &strip);
    const fresh::FreshStrip *strip() const { return m_strip ? &*m_strip : nullptr; }
    CaliperOverlay *calipers() const { return m_calipers; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<fresh::FreshStrip> m_strip;
    QImage m_image;
    CaliperOverlay *m_calipers = nullptr;
};

// Form33, practice ("练习"), reached from the case index chart: strip after strip drawn fresh, of
// the rhythm the schedule names. Across the top the title, the hard mode's switch and, over a strip
// of an arrest rhythm, the bedside line; then the strip on its paper. Below it, left, the four
// options (in the hard mode all 27 rhythms, grouped as on the chart, across the whole width);
// right, once answered, the right answer and its reason with a button to its case. Along the
// bottom the session in one line, "下一题" and "返回". Every arrival begins a new session over the
// history's cards; every answer is kept at once.
class PracticeScreen : public Screen {
    Q_OBJECT
public:
    // The seed of the sessions' draws; by default one from the system's random source.
    explicit PracticeScreen(Navigator &navigator, std::optional<std::uint64_t> seed = std::nullopt);
    ~PracticeScreen() override;

    // Where the answers are kept and the cards read; none: nothing is kept, every rhythm is new.
    void setHistory(HistoryLog *history) { m_history = history; }

    // The session of this visit; none before the first arrival.
    const PracticeSession *session() const { return m_session.get(); }

    // An option's click: the answer, its cue, then the right answer and its reason.
    void choose(ecg::Rhythm rhythm);
    // "下一题": the next strip.
    void nextStrip();
    // The hard mode's switch.
    void setHardMode(bool on);
    // "看病历N": the rhythm's case screen.
    void openCase();
    // "返回": the case index.
    void returnToIndex();

    // The controls by role; beside each, the object name the tests and the gallery find it by.
    ScreenLabel *titleLabel() const { return m_title; }             // Label1 "心电图练习"
    ScreenLabel *sessionLine() const { return m_sessionLine; }      // Label2
    ScreenLabel *bedsideLine() const { return m_bedside; }          // Label3
    ScreenLabel *verdictLine() const { return m_verdict; }          // Label4
    ScreenLabel *findingsText() const { return m_findings; }        // Label5: what the strip shows
    ScreenLabel *decidingText() const { return m_deciding; }        // Label7: the criterion that decides
    ScreenLabel *hintText() const { return m_hint; }                // Label6
    PracticeStripBox *stripBox() const { return m_strip; }          // Image1
    QCheckBox *hardModeBox() const { return m_hard; }               // Check1 "从全部27种心律中选"
    CaptionedFrame *optionsFrame() const { return m_optionsFrame; } // Frame1
    CaptionedFrame *reasonFrame() const { return m_reasonFrame; }   // Frame2
    QPushButton *option(int number) const { return m_options[static_cast<std::size_t>(number - 1)]; } // Command1 … Command4
    QPushButton *caseButton() const { return m_case; }              // Command5 "看病历N"
    QPushButton *nextButton() const { return m_next; }              // Command6 "下一题"
    QPushButton *backButton() const { return m_back; }              // Command7 "返回"
    // The hard mode's button of a rhythm (Command11 … Command37, in the grid's order) and the
    // groups' headings (Label11 …).
    QPushButton *gridButton(ecg::Rhythm rhythm) const;
    const std::vector<QPushButton *> &gridButtons() const { return m_grid; }
    const std::vector<ScreenLabel *> &gridHeadings() const { return m_headings; }
    Timer &sessionTimer() { return *m_timer; }

protected:
    void onActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pushes the session's state to the controls, in one step.
    void showSession();
    void showQuestion();
    void showAnswer();
    void showLine();
    void leave(ScreenId target);
    void updateTabOrder();
    // The option buttons and grid buttons that take answers now, in Tab's order.
    std::vector<QPushButton *> answerButtons() const;
    bool arrowKey(QPushButton *button, int key);
    std::int64_t now() const { return navigator().clock().elapsedMs(); }

    ecg::Random m_seeds;
    HistoryLog *m_history = nullptr;
    std::unique_ptr<PracticeSession> m_session;
    std::unique_ptr<Timer> m_timer;

    ScreenLabel *m_title = nullptr;
    ScreenLabel *m_sessionLine = nullptr;
    ScreenLabel *m_bedside = nullptr;
    ScreenLabel *m_verdict = nullptr;
    ScreenLabel *m_findings = nullptr;
    ScreenLabel *m_deciding = nullptr;
    ScreenLabel *m_hint = nullptr;
    PracticeStripBox *m_strip = nullptr;
    QCheckBox *m_hard = nullptr;
    CaptionedFrame *m_optionsFrame = nullptr;
    CaptionedFrame *m_reasonFrame = nullptr;
    std::array<QPushButton *, 4> m_options{};
    std::array<std::optional<ecg::Rhythm>, 4> m_optionRhythms{};
    std::vector<QPushButton *> m_grid;
    std::vector<ScreenLabel *> m_headings;
    QPushButton *m_case = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_back = nullptr;
};
