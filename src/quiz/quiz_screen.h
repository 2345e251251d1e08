#pragma once

#include "base/screen.h"
#include "clock/clock.h"
#include "quiz/quiz_progress.h"
#include "quizbank/question_bank.h"


#include <array>
#include <cstdint>
#include <optional>
#include <memory>

class CreditsLine;
class HistoryLog;
class DrawButton;
class OptionButton;
class QLabel;
class QPushButton;
class CaptionedFrame;
class QuizPictureBox;
class ScreenLabel;

// The quiz of 25 questions (object name "Form29"). Across the top the recording paper, where each
// drawn strip is written in from the left, under the introduction until the first draw; below it,
// left, the four diagnoses to choose from (covered by the tick or the cross once answered), right,
// the score rate and the counts over the row of buttons: draw / OK, back to study, retake. The
// credit line runs along the bottom. Every arrival starts a fresh quiz.
class QuizScreen : public Screen {
    Q_OBJECT
public:
    // `source` gives the draw its random values; by default one seeded from the clock.
    explicit QuizScreen(Navigator &navigator, std::unique_ptr<UniformSource> source = nullptr);
    ~QuizScreen() override;

    const QuizProgress &progress() const { return m_progress; }
    // Where each answer and each quiz's end are recorded as they happen; none by default.
    void setHistory(HistoryLog *history) { m_history = history; }

    // The controls by role; beside each, the object name the tests and the gallery find it by.
    QPushButton *okButton() const;                 // Command1 "确定"OK""
    QPushButton *drawButton() const;               // Command101 "第一道题" / "下一道题" / "测验完成"
    QPushButton *backButton() const { return m_back; }     // Command2 "返回学习"
    QPushButton *retakeButton() const { return m_retake; } // Command3 "再次测验"
    OptionButton *option(int number) const { return m_options[static_cast<std::size_t>(number - 1)]; } // Option1 … Option4
    QuizPictureBox *tick() const { return m_tick; }   // Picture2
    QuizPictureBox *cross() const { return m_cross; } // Picture1
    QuizPictureBox *grid() const { return m_grid; }   // Image1
    QuizPictureBox *strip(int question) const { return m_strips[static_cast<std::size_t>(question - 1)]; } // Image2 … Image51
    CaptionedFrame *frame() const { return m_frame; }         // Frame1
    ScreenLabel *introduction() const { return m_intro; } // Label7
    ScreenLabel *rateLine() const { return m_rate; }      // Label4
    ScreenLabel *correctLine() const { return m_correct; }   // Label3
    ScreenLabel *answeredLine() const { return m_answered; } // Label5
    QLabel *firstDigit() const { return m_firstDigit; }  // Label1
    QLabel *secondDigit() const { return m_secondDigit; } // Label2
    CreditsLine *creditsLine() const { return m_credits; } // Label6
    Timer &wipeTimer() { return *m_wipeTimer; }

    // The draw button's click: the next question, drawn at random, its strip wiped in from the left.
    void drawQuestion();
    // The release over the draw button: the question of the current pair again; nothing before the
    // first draw.
    void showPairAgain();
    // The OK button: the check of the chosen answer, its mark and its sound, and the end after 25.
    void checkAnswer();
    // "再次测验": the quiz from the start, on the same screen.
    void retake();
    // "返回学习": back to the case index; nothing is stopped and no cue is played.
    void returnToIndex();
    // One step of the wipe.
    void wipeStep();

protected:
    void onLoad() override;
    void onActivate() override;

private:
    void resetQuiz(ResetKind kind);
    void showQuestion(int question);
    void showCaptions(int question);
    // Pushes the quiz's state to the controls, in one step.
    void showProgress();
    void chosen(int number);
    // The answer just checked, to the history.
    void record();
    // After an answer: the focus to the button that continues the quiz, the next draw or the retake.
    void focusOnward();
    bool optionKey(OptionButton *option, QEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *control(QuizControl which) const;

    std::unique_ptr<UniformSource> m_source;
    QuizProgress m_progress;

    QuizPictureBox *m_grid = nullptr;
    std::array<QuizPictureBox *, kQuestionCount> m_strips{};
    ScreenLabel *m_intro = nullptr;
    QLabel *m_firstDigit = nullptr;
    QLabel *m_secondDigit = nullptr;
    ScreenLabel *m_rate = nullptr;
    ScreenLabel *m_correct = nullptr;
    ScreenLabel *m_answered = nullptr;
    CreditsLine *m_credits = nullptr;
    CaptionedFrame *m_frame = nullptr;
    QPushButton *m_ok = nullptr;
    std::array<OptionButton *, 4> m_options{};
    DrawButton *m_draw = nullptr;
    QuizPictureBox *m_cross = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_retake = nullptr;
    QuizPictureBox *m_tick = nullptr;
    std::unique_ptr<Timer> m_wipeTimer;
    bool m_choosing = false; // while one option's choice unchooses the others
    HistoryLog *m_history = nullptr;
    std::optional<std::int64_t> m_wipeEndedMs; // when the shown strip was wholly written
};
