#pragma once

#include "generator/fresh_strip.h"

#include <cstdint>
#include <vector>

// A worksheet's strips as plain logic: which rhythms, in which order, each from which seed. No Qt.
namespace print {

inline constexpr int kWorksheetStripsDefault = 12;
inline constexpr int kWorksheetStripsMost = 60;

// One strip of a worksheet: the rhythm drawn and the seed the generator draws it from.
struct WorksheetStrip {
    ecg::Rhythm rhythm = ecg::Rhythm::NormalSinusRhythm;
    std::uint64_t seed = 0;
    friend bool operator==(const WorksheetStrip &, const WorksheetStrip &) = default;
};

// `count` strips from `seed` over the rhythms the cases `caseNumbers` teach (every case when
// empty): the rhythms come in rounds of the whole list, each round shuffled, and no rhythm twice
// in a row where the list has two or more. The same arguments give the same strips on every
// platform.
std::vector<WorksheetStrip> planWorksheet(std::uint64_t seed, int count, const std::vector<int> &caseNumbers);

// A seed for a sheet asked for without one.
std::uint64_t randomWorksheetSeed();

} // namespace print
