#pragma once

// The program teaches 27 cases, numbered 1 to 27.
inline constexpr int kCaseCount = 27;
