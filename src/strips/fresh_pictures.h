#pragma once

#include "generator/fresh_strip.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

// A practice strip's picture: on the same paper, grid, baseline and scale as the quiz's strips
// (632 × 107 pixels, 25 mm/s, 10 mm/mV), painted by the same painter, at any device pixel ratio.
// A strip is shown once, so it is drawn on demand and not cached.
//
//   const fresh::FreshStrip strip = fresh::drawStrip(rhythm, seed);
//   label->setPixmap(freshStripPixmap(strip, label->devicePixelRatioF()));

QSize freshStripSize();
// From the strip, or from its model where the caller has built it already.
QImage renderFreshStrip(const fresh::FreshStrip &strip, qreal devicePixelRatio = 1.0);
QImage renderFreshStrip(const ecg::StripModel &model, qreal devicePixelRatio = 1.0);
// The same as a pixmap; needs a QGuiApplication.
QPixmap freshStripPixmap(const fresh::FreshStrip &strip, qreal devicePixelRatio = 1.0);
