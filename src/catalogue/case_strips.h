#pragma once

#include "rhythm/strip_model.h"

#include <cstdint>

namespace ecg {

// The seed of the case strips: the same build draws the same strips, byte for byte.
inline constexpr std::uint64_t kStripSeed = 0x51756F7276656C31ull;

// A case's strip: its rhythm row built over its monitor's beat marks with the program's seed,
// built on first use and kept. caseNumber runs from 1 to 27.
const StripModel &caseStrip(int caseNumber);

} // namespace ecg
