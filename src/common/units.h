#pragma once

// The program's two scales, as plain numbers: layouts in twips, and the strips' recording scale.

// Screen layouts are written in twips, as the screens were designed: 1440 twips to an inch,
// 15 twips to a pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// A length in twips as pixels, exactly (100 twips are 6⅔ pixels).
inline constexpr double twipsToPx(double twips) { return twips / kTwipsPerPixel; }

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipRect &, const TwipRect &) = default;
};

// Every screen's client area: 9480 × 6795 twips, 632 × 453 pixels.
inline constexpr int kClientWidthTwips = 9480;
inline constexpr int kClientHeightTwips = 6795;
// The screen's outer width with its frame (a 60-twip border on each side).
inline constexpr int kWindowWidthTwips = 9600;

// Where the strips of a case screen stand: most at Top 720, the taller pictures, which carry a
// band of markings above the trace, at Top 600.
inline constexpr int kStripTop = 720;
inline constexpr int kTallStripTop = 600;

// The recorder's scale at the pictures' natural size: 25 mm/s and 10 mm/mV on a 96-dpi screen,
// so 1 mm is 3.78 px, 1 s is 94.5 px and 1 mV is 37.8 px. Column x of a strip shows the time from
// x to x + 1 pixels after the strip's start.
inline constexpr double kPxPerMm = 96.0 / 25.4;
inline constexpr double kPxPerSecond = 25.0 * kPxPerMm;
inline constexpr double kPxPerMv = 10.0 * kPxPerMm;

inline constexpr double secondsAt(double px) { return px / kPxPerSecond; }
inline constexpr double pxAt(double seconds) { return seconds * kPxPerSecond; }
