#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// The quiz's pictures, drawn by the program: the 50 question strips (Image2 … Image51), the
// empty recording paper they lie on (Image1), and the tick and the cross that mark an answer.
//
//   QPixmap strip = quizPixmap(QuizPicture::question(q), widget->devicePixelRatioF());
//
// As the case strips, each is drawn at the screen's device pixel ratio, on demand, and kept in
// the picture cache within its budget: a screen needs only the strip it shows. The strips lie
// exactly on the grid: a strip shown over the empty paper, or only its left part, continues its
// grid line for line. Same build, same pictures, byte for byte. Call from the user-interface thread.

struct QuizPicture {
    enum class Kind { Question, Grid, Tick, Cross };
    Kind kind = Kind::Grid;
    int question = 0; // 1 … 50 for a question strip

    static constexpr QuizPicture questionStrip(int number) { return {Kind::Question, number}; }
    static constexpr QuizPicture grid() { return {Kind::Grid, 0}; }
    static constexpr QuizPicture tick() { return {Kind::Tick, 0}; }
    static constexpr QuizPicture cross() { return {Kind::Cross, 0}; }
    friend constexpr bool operator==(const QuizPicture &, const QuizPicture &) = default;
};

// The natural size in pixels: 632 × 107 for the strips and the grid, 239 × 183 for the tick
// and the cross.
QSize quizPictureSize(QuizPicture picture);
// The picture at the given device pixel ratio (its size is the natural size × ratio, rounded up).
QImage renderQuizPicture(QuizPicture picture, qreal devicePixelRatio = 1.0);
// The same as a pixmap; needs a QGuiApplication.
QPixmap quizPixmap(QuizPicture picture, qreal devicePixelRatio = 1.0);
