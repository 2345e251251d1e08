#pragma once

// The recorder's scale at the pictures' natural size: 25 mm/s and 10 mm/mV on a
// 96-dpi screen, so 1 mm is 3.78 px, 1 s is 94.5 px and 1 mV is 37.8 px.
// Column x of a strip shows the time from x to x + 1 pixels after the strip's start.
namespace ecg {

inline constexpr double kPxPerMm = 96.0 / 25.4;
inline constexpr double kPxPerSecond = 25.0 * kPxPerMm;
inline constexpr double kPxPerMv = 10.0 * kPxPerMm;
inline constexpr double kTwipsPerPx = 15.0;

inline constexpr double secondsAt(double px) { return px / kPxPerSecond; }
inline constexpr double pxAt(double seconds) { return seconds * kPxPerSecond; }

} // namespace ecg
