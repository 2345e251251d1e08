#pragma once

#include "rhythm/rhythms.h"
#include "rhythm/strip_description.h"
#include "rhythm/strip_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Strips drawn fresh for practice and worksheets: for a rhythm and a seed, its rates, its pattern
// (a block's conduction, the place and number of premature beats, the length of a run or a pause)
// and where the strip begins, drawn at random within ranges that keep clear of every boundary, so
// that no strip can be named two ways. Same rhythm and seed, same strip, on every platform.

namespace fresh {

// A practice strip is as long as a quiz strip: 632 pixels at 25 mm/s.
inline constexpr double kStripSeconds = 632.0 / (25.0 * 96.0 / 25.4);

// One drawn strip: the rhythm, the seed, and the description it is built from. The description's
// spans point into this object's own storage: keep the object while the description is in use.
class FreshStrip {
public:
    FreshStrip() = default;
    FreshStrip(const FreshStrip &other);
    FreshStrip &operator=(const FreshStrip &other);

    ecg::Rhythm rhythm() const { return m_rhythm; }
    std::uint64_t seed() const { return m_seed; }
    const ecg::StripDescription &description() const { return m_description; }

    // (the storage the description's pattern and spans point into; the generator fills them)
private:
    friend FreshStrip drawStrip(ecg::Rhythm rhythm, std::uint64_t seed);
    void rebind();
    ecg::Rhythm m_rhythm = ecg::Rhythm::NormalSinusRhythm;
    std::uint64_t m_seed = 0;
    ecg::StripDescription m_description{};
    std::string m_pattern;
    std::vector<double> m_couplings;
    std::vector<double> m_prs;
    std::vector<int> m_flutterRatios;
};

FreshStrip drawStrip(ecg::Rhythm rhythm, std::uint64_t seed);
// Its beats and waves, drawn; the lead named where the rhythm's complexes are drawn in another
// lead than II, as on the quiz's strips.
ecg::StripModel buildStrip(const FreshStrip &strip);

// Ventricular fibrillation, asystole (cardiac arrest) and pulseless electrical activity: their
// strips come with the bedside line kBedsideLine above them.
bool isArrest(ecg::Rhythm rhythm);
inline constexpr const char *kBedsideLine = "患者意识丧失，无大动脉搏动";

// The reason after an answer, drawn from the strip's own beats: each finding with its measured
// value ("心房率92次/分", "PR间期固定 0.20秒", …), and the one criterion that decides
// ("P波与QRS波无关：心房率92次/分，心室率38次/分，QRS宽 → 三度房室传导阻滞"). UTF-8.
struct Reason {
    std::vector<std::string> findings;
    std::string deciding;
};
Reason explain(const FreshStrip &strip);

// The three rhythms a student most often takes this one for, from the criteria.
std::array<ecg::Rhythm, 3> confusedWith(ecg::Rhythm rhythm);
// The four options of a question: the rhythm and its three, in an order drawn from the seed.
std::array<ecg::Rhythm, 4> options(ecg::Rhythm rhythm, std::uint64_t seed);

} // namespace fresh
