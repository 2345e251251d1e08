#pragma once

// Pictures compared and read pixel by pixel.

#include <QImage>

#include <cstddef>
#include <cstring>

// The same picture to the byte: size, format and every pixel.
inline bool sameBytes(const QImage &a, const QImage &b)
{
    return a.size() == b.size() && a.format() == b.format() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

// The trace is black; the yellow monitor, the red grid and the blue markings are not.
inline bool isInk(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
