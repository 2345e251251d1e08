#pragma once

#include <QImage>

#include <functional>

// The one cache of drawn pictures, the case strips' and the quiz's alike, within one memory budget
// (setStripCacheBudget): the pictures used last stay, the oldest go first.

struct PictureKey {
    int family = 0; // which kind of picture: see the callers
    int number = 0;
    int slot = 0;
    int ratio = 0;  // the device pixel ratio in thousandths
    friend bool operator==(const PictureKey &, const PictureKey &) = default;
};

int ratioKey(qreal devicePixelRatio);

// The picture of `key`, from the cache or drawn by `draw` and kept.
QImage cachedPicture(const PictureKey &key, const std::function<QImage()> &draw);
