#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

// The pointing hand shown over what can be clicked: a hand with the index finger up, black
// outline, white fill, 32 × 32 pixels, its hot spot on the fingertip.
inline constexpr int kPointingHandSize = 32;
inline constexpr QPoint kPointingHandHotSpot{12, 1};

// The hand drawn `scale` times its size, each pixel a scale × scale block, on a transparent ground.
QImage pointingHandImage(int scale = 1);

// The cursor for a display of the given device pixel ratio: drawn at the whole multiple of its
// size nearest to the ratio (twice the size at scale 2), the hot spot scaled with it.
QCursor pointingHandCursor(qreal devicePixelRatio = 1.0);
// That multiple: the ratio rounded, at least 1.
int pointingHandScale(qreal devicePixelRatio);
