#pragma once

#include "rhythm/rhythms.h"
#include "rhythm/strip_description.h"
#include "rhythm/strip_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Strips drawn fresh for practice and worksheets: for a rhythm and a seed, its rates, its pattern
// (a block's conduction, the place and number of premature beats, the length of a run or a pause)
// and where the strip begins, drawn at random within ranges that keep clear of every boundary, so
// that no strip can be named two ways. Same rhythm and seed, same strip, on every platform.

namespace fresh {

// A practice strip is as long as a quiz strip: 632 pixels at 25 mm/s.
inline constexpr double kStripSeconds = 632.0 / (25.0 * 96.0 / 25.4);

// A closed range of a drawn value; {0, 0} where the rhythm has no such value.
struct Range {
    double low = 0;
    double high = 0;
    constexpr bool given() const { return high > 0; }
    constexpr bool holds(double v) const { return v >= low - 1e-9 && v <= high + 1e-9; }
};

// How a rhythm's strip is laid out: what is drawn besides its rates.
enum class Layout {
    Steady,      // its own beat throughout
    Breathing,   // sinus arrhythmia: the cycle swings with breathing
    Pause,       // sinus arrest: one pause
    Run,         // paroxysmal atrial tachycardia: sinus, a run, sinus again
    Premature,   // single premature beats among sinus beats
    Multifocal,  // premature beats of two or three foci, in no fixed pattern
    Bigeminy,    // every second beat premature
    Trigeminy,   // every third beat premature
    Tachycardia, // ventricular tachycardia throughout, or breaking in on sinus beats
    Flutter,     // F waves conducted 2:1, 3:1, 4:1 or at a varying ratio
    Irregular,   // atrial fibrillation
    Crests,      // ventricular fibrillation
    Wenckebach,  // AV block type I: groups of 3:2 to 5:4
    Mobitz,      // AV block type II: groups of 3:2 or 4:3 at a constant PR
    Complete,    // complete AV block: P waves and escape beats each at their own rate
    Standstill,  // asystole: a line with a slight wander, P waves on some strips
};

// The ranges a rhythm's fresh strips are drawn from: one row per rhythm (fresh_ranges.cpp).
struct FreshRange {
    ecg::Rhythm rhythm;
    Layout layout = Layout::Steady;
    Range rate{};        // per minute: the own beat, the sinus rhythm under ectopy, the escape, the
                       // mean response in fibrillation, the crests of ventricular fibrillation
    Range atrialRate{};  // per minute: P waves of an AV block, F waves of flutter
    Range runRate{};     // per minute: a run of atrial or ventricular tachycardia
    Range coupling{};    // of the cycle: a premature beat's coupling interval
    Range pPrimeOnT{};   // s: a run's first P′ peaks this long before the end of the T wave it falls on
    Range pr{};          // s: the conducted beats' PR (type I: the first of a group)
    Range prStep{};      // s: type I, the PR's last lengthening before the drop
    Range pause{};       // cycles (sinus arrest)
    Range swing{};       // ± fraction of the cycle with breathing (sinus arrhythmia)
    Range count{};       // premature beats on the strip; beats in a run; P waves to a group
};

const FreshRange &freshRange(ecg::Rhythm rhythm);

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
    // The number of premature beats, the length of the run or the P waves to a group, as drawn.
    int count() const { return m_count; }

private:
    friend FreshStrip drawStrip(ecg::Rhythm rhythm, std::uint64_t seed);
    friend class Drawer;
    void rebind();
    ecg::Rhythm m_rhythm = ecg::Rhythm::NormalSinusRhythm;
    std::uint64_t m_seed = 0;
    ecg::StripDescription m_description{};
    int m_count = 0;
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

// The rhythm's name as its case's title gives it ("三度房室传导阻滞"). UTF-8.
std::string_view rhythmTitle(ecg::Rhythm rhythm);
// The rhythm's name as the textbooks write it, where a reason names it ("预激综合征" where the case
// is titled "预激综合症"). UTF-8.
std::string_view reasonName(ecg::Rhythm rhythm);

// What a strip shows, read from its own beats and waves within the strip: what a reader measures
// with calipers.
struct Measured {
    int beats = 0;               // QRS complexes on the strip
    double ventricularRate = 0;  // per minute, from the mean RR; 0 with fewer than two complexes
    double rrShortest = 0, rrLongest = 0; // s
    bool regular = false;        // RR within 0.08 s of one another
    int pWaves = 0;              // P (or P′) waves on the strip; F waves counted apart
    int flutterWaves = 0;
    double atrialRate = 0;       // per minute, of the P waves, or of the F waves; 0 where none
    double ppShortest = 0, ppLongest = 0; // s, between neighbouring sinus P waves
    // s, over the beats conducted from a P wave before them: from where the P wave visibly leaves
    // the baseline (its smooth start lies flat on the paper) to the QRS's onset
    double prShortest = 0, prLongest = 0;
    bool prLengthens = false;    // within groups, before a P wave that is not conducted
    int blockedP = 0;            // P waves that are conducted to nothing, not hidden in a QRS
    double qrs = 0;              // s, the width of the own beat's complex
    bool wide = false;
    double ectopicQrs = 0;       // s, of the ectopic beats (premature, in a run)
    // whether all of those complexes end plainly on the paper, where calipers can be put on them
    bool qrsReadable = false, ectopicQrsReadable = false;
    int ectopic = 0;             // ectopic beats on the strip
    double runRate = 0;          // per minute, within a run of two ectopic beats or more
    double sinusRate = 0;        // per minute, of the sinus beats around ectopic ones
    int ratioLowest = 0, ratioHighest = 0; // flutter: F waves to a QRS
    // junctional beats: where their retrograde P′ lies (-1 before the QRS, 0 hidden in it, 1 after)
    std::optional<int> retrograde;
    double cycle = 0;            // s, the median RR
    double pause = 0;            // s, the longest RR
    int sinusBefore = 0;         // sinus beats before the first ectopic one
    int dissociatedP = 0;        // sinus P waves marching on through a ventricular rhythm
    // premature beats between two sinus beats: whether the cycle around them is two sinus cycles
    std::optional<bool> compensatory;
    // AV block: P waves to a group (3 for 3:2), the shortest and the longest group the strip shows;
    // 0 where no P wave is blocked
    int conduction = 0, conductionLongest = 0;
};
Measured measure(ecg::Rhythm rhythm, const ecg::StripModel &model);

// A value a reason quotes, for checking it against what is measured on the pixels.
enum class Quantity {
    VentricularRate, // per minute, over the strip
    AtrialRate,      // per minute: P waves, or F waves in flutter
    RunRate,         // per minute, within a run of ectopic beats
    SinusRate,       // per minute, of the sinus beats around ectopic ones
    Pr,              // s, of the conducted sinus beats (constant)
    PrShortest,      // s
    PrLongest,       // s
    Qrs,             // s, the own beat's QRS width
    EctopicQrs,      // s, the premature or ectopic beats' QRS width
    Pause,           // s, the longest RR
    Cycle,           // s, the sinus cycle (the median RR)
    PpShortest,      // s
    PpLongest,       // s
    RrShortest,      // s
    RrLongest,       // s
};
struct Quote {
    Quantity quantity;
    double value; // per minute or s, as quoted (rounded as written)
};

// The reason after an answer, drawn from the strip's own beats: each finding with its measured
// value ("心房率92次/分", "PR间期固定 0.20秒", …), and the one criterion that decides
// ("P波与QRS波无关：心房率92次/分，心室率38次/分，QRS宽 → 三度房室传导阻滞"). UTF-8. `quoted`
// lists every number the texts quote, in order.
struct Reason {
    std::vector<std::string> findings;
    std::string deciding;
    std::vector<Quote> quoted;
};
Reason explain(const FreshStrip &strip);
Reason explain(ecg::Rhythm rhythm, const ecg::StripModel &model);

// The three rhythms a student most often takes this one for, from the criteria.
std::array<ecg::Rhythm, 3> confusedWith(ecg::Rhythm rhythm);
// The four options of a question: the rhythm and its three, in an order drawn from the seed.
std::array<ecg::Rhythm, 4> options(ecg::Rhythm rhythm, std::uint64_t seed);

} // namespace fresh
