/*
 * Holds the quiz's plain logic: rate formatting, a clock-seeded uniform source, grades, tab
 * orders, the wipe and QuizProgress's transitions. The screen calls reset, then draw, choose and
 * ok for each question, then endIfComplete. It reads back the flags and lines, and state() infers
 * the screen state from those flags.
 */
#include "quiz/quiz_progress.h"

#include "common/check.h"
#include "quizbank/question_bank.h"

#include <algorithm>
#include <chrono>
#include <cmath>

std::string formatRate(int numerator, int denominator)
{
    QUORVEL_CHECK(denominator >= 1);
    // Tenths of a percent, a half rounded upward.
    const long long tenths = (2000LL * numerator + denominator) / (2LL * denominator);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

void ClockSeededSource::reseedFromClock()
{
    m_engine.seed(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double ClockSeededSource::next()
{
    // 53 random bits: every value in [0, 1), never 1.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

QuizGrade quizGrade(int correct)
{
    // 25 right gives the best grade, 20–24 the middle one, and anything fewer the lowest.
    if (correct >= kQuizLength)
        return {"BEST!", "再接再励！"};
    if (correct >= 20)
        return {"GOOD!", "继续努力！"};
    return {"BAD!", "仍需努力呀！"};
}

QuizTabOrder startTabOrder()
{
    using enum QuizControl;
    return {Ok, Draw, Tick, Cross, Choice4, Choice3, Choice2, Choice1, Frame, Back, Retake};
}

QuizTabOrder tabOrderAfterOk(int choice)
{
    QUORVEL_CHECK(choice >= 0 && choice <= 4);
    // The first choice is the 8th of the first eight, the fourth the 5th: the draw button takes index 8 − choice.
    const int index = choice == 0 ? 0 : 8 - choice;
    QuizTabOrder order{};
    int from = 0;
    const QuizTabOrder start = startTabOrder();
    for (int i = 0; i < kQuizControlCount; ++i) {
        if (i == index) {
            order[static_cast<std::size_t>(i)] = QuizControl::Draw;
            continue;
        }
        if (start[static_cast<std::size_t>(from)] == QuizControl::Draw)
            ++from;
        order[static_cast<std::size_t>(i)] = start[static_cast<std::size_t>(from++)];
    }
    return order;
}

void StripWipe::tick()
{
    if (!m_running)
        return;
    // The width goes from 0 to 9600 in 96 ticks; the 97th tick stops the wipe.
    if (m_width < kLimit)
        m_width += kStep;
    else
        m_running = false;
}

QuizProgress::QuizProgress() : m_tabOrder(startTabOrder())
{
    reset(ResetKind::Load);
}

void QuizProgress::reset(ResetKind kind)
{
    // A Load reset leaves the visibility flags at their member defaults.
    if (kind != ResetKind::Load) {
        m_introShown = true;
        m_tickShown = true;
    }
    if (kind == ResetKind::Arrival)
        m_drawShown = true;
    m_drawCaption = "第一道题";
    m_drawEnabled = true;
    m_answered = 0;
    m_correct = 0;
    m_retakeEnabled = false;
    m_answeredLine = "已做选题数: 0";
    m_correctLine = "答对选题数: 0";
    m_rateLine = "得分率: 0%";
}

int QuizProgress::draw(double r1, double r2)
{
    m_drawShown = false;
    m_drawEnabled = false;
    m_introShown = false;
    m_rateColour = RateColour::Yellow;
    // The clamp keeps the digit in 0–9 even for a value of 1 or below 0. For example, r1 = 0.37
    // gives digit 3.
    m_firstDigit = std::clamp(static_cast<int>(std::floor(10.0 * r1)), 0, 9);
    m_secondDigit = std::clamp(static_cast<int>(std::floor(10.0 * r2)), 0, 9);
    m_crossShown = false;
    m_tickShown = false;
    m_okShown = true;
    m_shown = drawnQuestion(*m_firstDigit, *m_secondDigit);
    m_wipe.start();
    m_choice = 0;
    return *m_shown;
}

int QuizProgress::draw(UniformSource &source)
{
    const double r1 = source.next();
    const double r2 = source.next();
    return draw(r1, r2);
}

std::optional<int> QuizProgress::pairQuestion() const
{
    if (!m_firstDigit || !m_secondDigit)
        return std::nullopt;
    return drawnQuestion(*m_firstDigit, *m_secondDigit);
}

OkResult QuizProgress::ok()
{
    m_drawCaption = "下一道题";
    m_drawEnabled = true;
    m_tabOrder = tabOrderAfterOk(m_choice);

    OkResult result = OkResult::NoChoice;
    // An answer counts only when an option is chosen and a question is shown. Otherwise the
    // caption and tab order still change, but the counts do not.
    if (m_choice != 0 && m_shown) {
        ++m_answered;
        m_answeredLine = "已做选题数: " + std::to_string(m_answered);
        if (m_choice == quizQuestion(*m_shown).right) {
            result = OkResult::Right;
            ++m_correct;
            m_rateColour = RateColour::Magenta;
            m_correctLine = "答对选题数: " + std::to_string(m_correct);
        } else {
            result = OkResult::Wrong;
        }
        m_rateLine = "得分率: " + formatRate(m_correct, m_answered);
    }

    // With no choice, OK stays shown and the draw button stays hidden, so the learner must still
    // answer.
    m_okShown = result == OkResult::NoChoice;
    m_drawShown = !m_okShown;

    if (result == OkResult::Wrong)
        m_crossShown = true;
    else if (result == OkResult::Right)
        m_tickShown = true;

    return result;
}

bool QuizProgress::endIfComplete()
{
    // Checking m_retakeEnabled makes a second call after the end do nothing.
    if (m_answered != kQuizLength || m_retakeEnabled)
        return false;
    m_drawEnabled = false;
    m_drawCaption = "测验完成";
    m_retakeEnabled = true;
    // Integer percent, truncated: 23 of 25 gives 92.
    m_rateLine = "总得分: " + std::to_string(m_correct * 100 / m_answered) + " 分";
    const QuizGrade grade = quizGrade(m_correct);
    m_correctLine = grade.correctLine;
    m_answeredLine = grade.answeredLine;
    return true;
}

QuizState QuizProgress::state() const
{
    // The order of the checks matters: Asking is tested before Finished, and Answered is
    // recognised only by the draw caption that ok() sets.
    if (m_okShown && !m_drawShown)
        return QuizState::Asking;
    if (m_retakeEnabled)
        return QuizState::Finished;
    if (m_drawCaption == "下一道题")
        return QuizState::Answered;
    return QuizState::Ready;
}
