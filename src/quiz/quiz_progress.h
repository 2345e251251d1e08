#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

// The quiz as plain logic: the counts, the four states of the screen's buttons, the draw, the OK
// check with its feedback, the end with its grade, and the wipe that uncovers a drawn strip. The
// quiz screen places the widgets, feeds this the random values and the learner's choice, and
// shows what it reads back.

inline constexpr int kQuizLength = 25;

// numerator / denominator as a percentage with one decimal, halves rounded upward: 1 / 16 gives
// "6.3%", 2 / 3 gives "66.7%". The denominator is at least 1.
std::string formatRate(int numerator, int denominator);

// The draw's source of uniform values in [0, 1). The screen reseeds it from the clock when it is
// made and on every arrival, and at no other time; tests give a source of their own.
class UniformSource {
public:
    virtual ~UniformSource() = default;
    virtual void reseedFromClock() = 0;
    virtual double next() = 0;
};

class ClockSeededSource : public UniformSource {
public:
    void reseedFromClock() override;
    double next() override;
    // A fixed seed, for a run that repeats itself.
    void reseed(std::uint64_t seed) { m_engine.seed(seed); }

private:
    std::mt19937_64 m_engine;
};

enum class QuizState { Ready, Asking, Answered, Finished };

// The text colour of the score-rate line: green at first start, yellow from each draw, magenta
// after a right answer.
enum class RateColour { Green, Yellow, Magenta };

// Which handler puts the quiz back to its start: the screen's creation, each arrival on it, or
// the retake button. They differ in small steps (see QuizProgress::reset).
enum class ResetKind { Load, Arrival, Retake };

enum class OkResult { NoChoice, Right, Wrong };

struct QuizGrade {
    const char *correctLine; // shown where the right answers were counted
    const char *answeredLine; // shown where the answers were counted
};
// The grade of a finished quiz of 25 by its right answers.
QuizGrade quizGrade(int correct);

// The controls of the screen in its tab order.
enum class QuizControl { Ok, Draw, Tick, Cross, Choice4, Choice3, Choice2, Choice1, Frame, Back, Retake };
inline constexpr int kQuizControlCount = 11;
using QuizTabOrder = std::array<QuizControl, kQuizControlCount>;

// The tab order at start.
QuizTabOrder startTabOrder();
// After OK the draw button moves directly behind the chosen option (1 … 4), or to the front of all
// when none is chosen (0); the others keep their order.
QuizTabOrder tabOrderAfterOk(int choice);

// The wipe of a drawn strip: 100 twips wider on each tick up to 9600, then the timer stops itself.
class StripWipe {
public:
    static constexpr int kStep = 100;
    static constexpr int kLimit = 9600;

    // The drawn strip at width 0 and the timer on.
    void start()
    {
        m_width = 0;
        m_running = true;
    }
    // One tick of the timer: the strip grows, or when it has its full width the timer stops.
    void tick();

    int width() const { return m_width; }
    bool running() const { return m_running; }

private:
    int m_width = 0;
    bool m_running = false;
};

class QuizProgress {
public:
    QuizProgress();

    // Back to the start. Every kind sets the draw button to "第一道题" and enables it, zeroes the
    // counts and their lines and disables the retake; an arrival and a retake also cover the strip
    // with the introduction and the options with the tick, and an arrival shows the draw button.
    // None hides the OK button, the cross or the strip, clears the captions or the choice, stops
    // the wipe or restores the rate line's colour.
    void reset(ResetKind kind);

    // The draw, from two uniform values in [0, 1): the pair, the question, the buttons, the wipe
    // from 0 and no option chosen. Returns the question shown.
    int draw(double r1, double r2);
    // The same with the next two values of the source, d1 from the first.
    int draw(UniformSource &source);
    // The question of the current pair, the one to show again on a release over the draw button;
    // none before the first draw.
    std::optional<int> pairQuestion() const;

    // The learner's choice: 0 for none, else 1 … 4.
    void choose(int option) { m_choice = option; }
    int choice() const { return m_choice; }

    // The OK check: the draw button's caption and place in the tab order, the counts and lines,
    // the buttons and the feedback picture. The screen then plays the answer's cue (or shows its
    // message when nothing was chosen), and only after it calls endIfComplete().
    OkResult ok();
    // After the 25th answer: the draw button disabled reading "测验完成", the retake enabled, the
    // total score and the grade. True when the quiz has ended now.
    bool endIfComplete();

    QuizState state() const;
    int answered() const { return m_answered; }
    int correct() const { return m_correct; }
    std::optional<int> shownQuestion() const { return m_shown; }
    std::optional<int> firstDigit() const { return m_firstDigit; }
    std::optional<int> secondDigit() const { return m_secondDigit; }

    const std::string &drawCaption() const { return m_drawCaption; }
    bool drawShown() const { return m_drawShown; }
    bool drawEnabled() const { return m_drawEnabled; }
    bool okShown() const { return m_okShown; }
    bool retakeEnabled() const { return m_retakeEnabled; }
    bool introShown() const { return m_introShown; }
    bool tickShown() const { return m_tickShown; }
    bool crossShown() const { return m_crossShown; }

    const std::string &rateLine() const { return m_rateLine; }
    const std::string &correctLine() const { return m_correctLine; }
    const std::string &answeredLine() const { return m_answeredLine; }
    RateColour rateColour() const { return m_rateColour; }
    const QuizTabOrder &tabOrder() const { return m_tabOrder; }

    StripWipe &wipe() { return m_wipe; }
    const StripWipe &wipe() const { return m_wipe; }

private:
    int m_answered = 0;
    int m_correct = 0;
    std::optional<int> m_firstDigit, m_secondDigit;
    std::optional<int> m_shown;
    int m_choice = 0;

    std::string m_drawCaption;
    bool m_drawShown = true;
    bool m_drawEnabled = true;
    bool m_okShown = false;
    bool m_retakeEnabled = false;
    bool m_introShown = true;
    bool m_tickShown = true;
    bool m_crossShown = false;

    std::string m_rateLine;
    std::string m_correctLine;
    std::string m_answeredLine;
    RateColour m_rateColour = RateColour::Green;
    QuizTabOrder m_tabOrder;
    StripWipe m_wipe;
};
