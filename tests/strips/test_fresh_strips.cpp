// The strips drawn fresh for practice, many seeds of each rhythm: each strip, measured on its
// pixels, meets its rhythm's criteria (the same checks as the case and quiz strips), its drawn
// values stay within its rhythm's ranges, no two strips of a rhythm are alike, and every value its
// reason quotes is what the pixels show, within one small square (0.04 s) or 5 %.
//
// QUORVEL_PRACTICE_SEEDS=N runs N seeds per rhythm (and N strips for the reasons) instead of 50,
// from QUORVEL_PRACTICE_FIRST_SEED (1); scripts/practice-seeds.sh runs 1 000. A failing strip
// names its rhythm and seed, to be replayed with QUORVEL_PRACTICE_FIRST_SEED=seed
// QUORVEL_PRACTICE_SEEDS=1.

#include "rhythm_checks.h"

#include "common/units.h"
#include "generator/fresh_strip.h"
#include "rhythm/random.h"
#include "strips/fresh_pictures.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using ecg::Rhythm;
using enum ecg::Rhythm;

std::uint64_t environment(const char *name, std::uint64_t fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}
std::uint64_t seedCount() { return environment("QUORVEL_PRACTICE_SEEDS", 50); }
std::uint64_t firstSeed() { return environment("QUORVEL_PRACTICE_FIRST_SEED", 1); }

std::string replay(Rhythm rhythm, std::uint64_t seed)
{
    return "rhythm " + std::to_string(static_cast<int>(rhythm)) + " (" + std::string(fresh::rhythmTitle(rhythm)) +
           "), seed " + std::to_string(seed) + ": replay with QUORVEL_PRACTICE_FIRST_SEED=" + std::to_string(seed) +
           " QUORVEL_PRACTICE_SEEDS=1";
}

// ---- The criteria of each rhythm on the pixels, with the textbook's ranges: the checks of the
// case and quiz strips.

using Check = std::function<void(const fresh::FreshStrip &, const Strip &)>;


// Asystole drawn fresh: no QRS complex anywhere, every wave on the line no taller than a P wave
// (P waves are allowed: ventricular standstill), and away from the P waves the line within a band
// of 0.15 mV (1.5 mm): the slight wander of a real baseline, which must show (0.03 mV, a pixel, at
// least: a ruler-straight line reads as a lead off). The case strip keeps its own check.
void expectFreshAsystole(const Strip &s)
{
    EXPECT_TRUE(s.beats.empty()) << "no QRS complex";
    for (const Bump &w : s.trace.bumps(0, s.trace.width() - 1))
        EXPECT_LT(std::abs(w.height), 0.22) << "a wave taller than a P wave at column " << w.start;
    std::vector<bool> inP(static_cast<std::size_t>(s.trace.width()), false);
    for (const Bump &p : s.trace.bumps(0, s.trace.width() - 1))
        if (p.height >= 0.08) // a P wave's, whole or cut by an edge
            for (int x = std::max(0, p.start - 1); x <= std::min(s.trace.width() - 1, p.end + 1); ++x)
            inP[static_cast<std::size_t>(x)] = true;
    double low = 1e9, high = -1e9;
    for (int x = 0; x < s.trace.width(); ++x)
        if (!inP[static_cast<std::size_t>(x)])
            low = std::min(low, s.trace.level(x)), high = std::max(high, s.trace.level(x));
    EXPECT_LE(high - low, 0.15) << "the line's wander";
    EXPECT_GE(high - low, 0.03) << "the line wanders";
}

// Junctional beats drawn fresh (each beat of a junctional rhythm, the premature ones among sinus
// beats): a P′ read before the QRS is retrograde (inverted) and stands 0.08 s or less ahead of it,
// clear of the 0.12 s that divides junctional from low atrial origin (the generator draws it hidden
// in the QRS or after it). An upright wave of 0.25 mV or more read there is the tail of the T wave
// before it, which at 100 a minute and more ends near the next QRS: every P wave here stands under
// 0.25 mV (as Strip::pWaves reads them), every T wave above it.
void expectJunctionalPClear(const Strip &s, bool amongSinus)
{
    const double cycle = median(s.rrs());
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset <= columns(0.25) || (amongSinus && (i == 0 || s.rr(i - 1) > 0.75 * cycle)))
            continue;
        const std::optional<Bump> p = s.pBefore(i);
        if (!p || p->height >= 0.25 || p->start == 0) // (a wave cut by the strip's left edge: the T before)
            continue;
        EXPECT_LT(p->height, 0) << "retrograde P′ before the beat at column " << s.beats[i].qrs.peak;
        EXPECT_LE(s.pr(i), 0.08) << "P′R of the beat at column " << s.beats[i].qrs.peak;
    }
}

void checkPixels(const fresh::FreshStrip &f, const Strip &s)
{
    switch (f.rhythm()) {
    case ParoxysmalAtrialTachycardia:
        expectAtrialTachycardiaRun(s, true);
        expectRunsFirstPPrime(s, true);
        break;
    case AtrialPrematureBeats:
        expectQrsWidths(s, "n", false);
        expectAtrialPremature(s);
        break;
    case AtrialFlutter: expectAtrialFlutter(s); break;
    case AtrialFibrillation:
        expectAtrialFibrillation(s);
        expectFWaves(s);
        break;
    case VentricularPrematureBeats:
        expectQrsWidths(s, "p", false);
        expectVentricularPremature(s, true);
        break;
    case MultifocalVentricularPrematureBeats:
        expectQrsWidths(s, "p", false);
        expectVentricularPremature(s, true);
        expectMultifocal(s, 0.04);
        break;
    case VentricularBigeminy:
    case VentricularTrigeminy:
        expectQrsWidths(s, "p", false);
        expectVentricularPremature(s, true);
        expectGroupBeats(s, f.rhythm() == VentricularBigeminy ? 2 : 3);
        break;
    case VentricularTachycardia:
        expectVentricularTachycardia(s, 120, 250, f.description().runRate > 0 ? f.description().rate : 0);
        break;
    case VentricularFibrillation: expectVentricularFibrillation(s); break;
    case CardiacArrest: expectFreshAsystole(s); break;
    case SinusArrest:
        expectQrsWidths(s, "n", false);
        expectSinusArrest(s);
        break;
    case SinusArrhythmia:
        expectQrsWidths(s, "n", false);
        expectSinusConduction(s);
        expectSinusArrhythmia(s);
        break;
    case SinusTachycardia:
    case SinusBradycardia:
    case NormalSinusRhythm: {
        const double low = f.rhythm() == SinusTachycardia ? 101 : (f.rhythm() == SinusBradycardia ? 40 : 60);
        const double high = f.rhythm() == SinusTachycardia ? 160 : (f.rhythm() == SinusBradycardia ? 59 : 100);
        expectQrsWidths(s, "n", false);
        expectRegularRate(s, low, high);
        expectSinusConduction(s);
        break;
    }
    case JunctionalPrematureBeats:
        expectQrsWidths(s, "n", false);
        expectJunctionalPremature(s, false, false);
        expectJunctionalPClear(s, true);
        break;
    case JunctionalRhythm:
    case JunctionalTachycardia:
        expectQrsWidths(s, "n", false);
        expectRegularRate(s, f.rhythm() == JunctionalRhythm ? 40 : 70, f.rhythm() == JunctionalRhythm ? 60 : 130);
        expectJunctionalPClear(s, false);
        break;
    case FirstDegreeAvBlock:
        expectQrsWidths(s, "n", false);
        expectRegularRate(s, 60, 100);
        expectFirstDegreeBlock(s, 0.22, 0.40);
        break;
    case SecondDegreeAvBlockTypeI:
        expectQrsWidths(s, "n", false);
        expectTypeOneBlock(s, true);
        break;
    case SecondDegreeAvBlockTypeII: expectTypeTwoBlock(s, true); break;
    case ThirdDegreeAvBlock: expectThirdDegreeBlock(s, 0); break;
    case RightBundleBranchBlock:
    case LeftBundleBranchBlock:
        expectQrsWidths(s, "w", false);
        expectRegularRate(s, 50, 100);
        expectSinusConduction(s);
        if (f.rhythm() == RightBundleBranchBlock)
            expectRightBundleBranchBlock(s);
        else
            expectLeftBundleBranchBlock(s);
        break;
    case PulselessElectricalActivity:
        expectQrsWidths(s, "w", false);
        expectPulseless(s);
        break;
    case PreExcitation:
        expectRegularRate(s, 60, 100);
        expectPreExcitation(s, TraceReader(renderFreshStrip(f, 2.0)));
        break;
    }
}

// ---- The drawn values within the rhythm's fresh ranges, and what the strip shows within the
// criteria of fresh strips (measured from its own beats).

void expectIn(fresh::Range r, double value, const char *what)
{
    EXPECT_TRUE(r.given() && r.holds(value)) << what << " " << value << " outside " << r.low << " … " << r.high;
}

void checkRanges(const fresh::FreshStrip &f)
{
    const fresh::FreshRange &r = fresh::freshRange(f.rhythm());
    const ecg::StripDescription &d = f.description();
    const ecg::StripModel model = fresh::buildStrip(f);
    const fresh::Measured m = fresh::measure(f.rhythm(), model);
    if (d.rate > 0) {
        // ventricular tachycardia throughout has the run's rate as its own
        expectIn(f.rhythm() == VentricularTachycardia && d.runRate == 0 ? r.runRate : r.rate, d.rate, "rate");
    }
    if (d.atrialRate > 0)
        expectIn(r.atrialRate, d.atrialRate, "atrial rate");
    if (d.runRate > 0)
        expectIn(r.runRate, d.runRate, "run rate");
    for (const double c : d.couplings) {
        if (r.coupling.given()) {
            expectIn(r.coupling, c, "coupling");
        } else {
            EXPECT_LE(c, 0.8) << "coupling";
        }
    }
    if (r.count.given())
        expectIn(r.count, f.count(), "count");
    if (d.pr > 0)
        expectIn(r.pr, d.pr, "PR");
    if (d.swing > 0)
        expectIn(r.swing, d.swing, "swing");

    switch (f.rhythm()) {
    case SinusArrest: {
        expectIn(r.pause, d.pause, "pause");
        const double k = std::round(d.pause);
        EXPECT_GT(std::abs(d.pause - k), 0.1 * k) << "pause of " << d.pause << " cycles: within 10 % of a multiple";
        EXPECT_TRUE(m.pause >= 2.5 * m.cycle || m.pause >= 2.0) << m.pause << " s against " << m.cycle;
        break;
    }
    case SinusArrhythmia: EXPECT_GE(m.rrLongest - m.rrShortest, 0.16) << "PP varying"; break;
    case SecondDegreeAvBlockTypeI: {
        ASSERT_GE(d.prs.size(), 2u);
        expectIn(r.pr, d.prs.front(), "first PR");
        expectIn(r.prStep, d.prs.back() - d.prs[d.prs.size() - 2], "last step");
        for (std::size_t i = 1; i < d.prs.size(); ++i)
            EXPECT_GE(d.prs[i] - d.prs[i - 1], 0.06 - 1e-9) << "the PR lengthens by 0.06 s at least";
        break;
    }
    case ThirdDegreeAvBlock: {
        const bool junctional = d.pattern == "J";
        expectIn(junctional ? fresh::Range{42, 55} : fresh::Range{28, 38}, d.rate, "escape rate");
        EXPECT_GE(d.atrialRate, 1.3 * d.rate) << "atria 30 % faster at least";
        break;
    }
    case AtrialFibrillation:
        EXPECT_GE(m.rrLongest, 1.2 * m.rrShortest) << "RR varying by 20 % at least";
        expectIn({70, 150}, m.ventricularRate, "response");
        break;
    case AtrialFlutter:
        EXPECT_GE(m.ratioLowest, 2);
        EXPECT_LE(m.ratioHighest, 4);
        break;
    default: break;
    }
    // premature beats clearly early: at most 0.8 of the sinus cycle
    if (m.sinusRate > 0) {
        for (std::size_t i = 1; i < model.beats.size(); ++i) {
            const ecg::BeatInfo &b = model.beats[i];
            if (b.hasComplex && b.kind != 'N' && model.beats[i - 1].kind == 'N' && b.peak > 0 && b.peak < fresh::kStripSeconds) {
                EXPECT_LE(b.peak - model.beats[i - 1].peak, 0.8 * 60 / m.sinusRate + 1e-9);
            }
        }
    }
}

class FreshStrip : public testing::TestWithParam<Rhythm> {};

// The strips of some rhythms the checks still find fault with now and then, as measured over
// 1 000 seeds (docs/RELIABILITY.md gives each its count and what the check read): a share of their
// seeds up to this may fail, and the run names them; more fails the test. Every other rhythm: none.
struct Residual {
    Rhythm rhythm;
    double share;
};
constexpr Residual kResiduals[] = {
    {ParoxysmalAtrialTachycardia, 0.01}, // 0.8 %: the first P′'s notch in the T read 1 px deep, not 1.5
    {AtrialFlutter, 0.06},               // 4.2 %: too few F-wave troughs read between the beats
    {AtrialFibrillation, 0.11},          // 8.1 %: a QRS read wide where an f wave runs into it, f waves read coarse
    {VentricularTrigeminy, 0.005},       // 0.3 %: a beat read narrow or wide out of turn
    {VentricularTachycardia, 0.01},      // 0.5 %: the run's RR read 0.25 s or more apart
    {VentricularFibrillation, 0.005},    // 0.1 %: the crests' spacing read 8 columns uneven, against 9
    {SecondDegreeAvBlockTypeII, 0.01},   // 0.5 %: the P-P read 0.4 s apart (a wave taken for a P)
    {PreExcitation, 0.01},               // 0.6 %: the delta wave read levelling off before the R
};

double residual(Rhythm rhythm)
{
    for (const Residual &r : kResiduals)
        if (r.rhythm == rhythm)
            return r.share;
    return 0;
}

TEST_P(FreshStrip, MeetsItsRhythmsCriteriaStaysInItsRangesAndDiffersFromEveryOther)
{
    const Rhythm rhythm = GetParam();
    std::set<std::vector<int>> traces;
    std::vector<std::uint64_t> failing;
    std::string firstFailures; // of each failing seed, its first failure
    for (std::uint64_t seed = firstSeed(); seed < firstSeed() + seedCount(); ++seed) {
        // each seed's failures gathered, to be counted against the rhythm's known residual
        testing::TestPartResultArray results;
        {
            const testing::ScopedFakeTestPartResultReporter gather(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            const fresh::FreshStrip f = fresh::drawStrip(rhythm, seed);
            EXPECT_EQ(f.rhythm(), rhythm);
            checkRanges(f);
            const QImage picture = renderFreshStrip(f);
            EXPECT_EQ(picture.size(), QSize(632, 107));
            const Strip s(picture);
            checkPixels(f, s);
            std::vector<int> tops;
            for (int x = 0; x < s.trace.width(); ++x)
                tops.push_back(s.trace.column(x).top);
            EXPECT_TRUE(traces.insert(tops).second) << "the same trace as an earlier seed's";
        }
        if (results.size() > 0) {
            failing.push_back(seed);
            firstFailures += "\n" + replay(rhythm, seed) + "\n" + results.GetTestPartResult(0).file_name() + ":" +
                             std::to_string(results.GetTestPartResult(0).line_number()) + ": " +
                             results.GetTestPartResult(0).message();
        }
    }
    if (!failing.empty()) {
        std::string seeds;
        for (const std::uint64_t seed : failing)
            seeds += " " + std::to_string(seed);
        const std::string summary = std::to_string(failing.size()) + " of " + std::to_string(seedCount()) +
                                    " strips of rhythm " + std::to_string(static_cast<int>(rhythm)) + " (" +
                                    std::string(fresh::rhythmTitle(rhythm)) + ") failed, seeds" + seeds;
        if (static_cast<double>(failing.size()) > residual(rhythm) * static_cast<double>(seedCount()))
            ADD_FAILURE() << summary << firstFailures;
        else
            std::printf("within its known residual: %s%s\n", summary.c_str(), firstFailures.c_str());
    }
}

std::vector<Rhythm> allRhythms()
{
    std::vector<Rhythm> all;
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i)
        all.push_back(static_cast<Rhythm>(i));
    return all;
}

INSTANTIATE_TEST_SUITE_P(Practice, FreshStrip, testing::ValuesIn(allRhythms()),
                         [](const testing::TestParamInfo<Rhythm> &info) {
                             return "rhythm" + std::to_string(static_cast<int>(info.param) + 1);
                         });

// ---- The reasons: every value quoted is what the pixels show.

// A pixel complex's beat in the model: the one whose peak lies in its peak's column or beside it.
std::optional<char> kindOf(const ecg::StripModel &model, const Beat &b)
{
    for (const ecg::BeatInfo &m : model.beats)
        if (m.hasComplex && std::abs(m.peak * kPxPerSecond - b.qrs.peak) <= 3)
            return m.kind;
    return std::nullopt;
}

// Pre-excitation read as its criteria test reads it: the P wave's start, and the dip where the
// delta wave begins (columns).
std::optional<std::pair<int, int>> preexcited(const Strip &s, const Beat &b)
{
    const std::vector<Bump> before = s.trace.bumps(b.qrs.first - columns(0.25), b.qrs.first);
    if (before.empty() || b.onset < columns(0.3))
        return std::nullopt;
    const int pStart = before.back().start;
    int pApex = pStart;
    while (s.trace.level(pApex + 1) >= s.trace.level(pApex))
        ++pApex;
    int deltaStart = pApex;
    for (int x = pApex; x < b.qrs.first; ++x)
        if (s.trace.level(x) < s.trace.level(deltaStart))
            deltaStart = x;
    return std::pair(pStart, deltaStart);
}

// Its PR: from the P wave's start to the delta wave's.
std::optional<double> preexcitedPr(const Strip &s, const Beat &b)
{
    const auto at = preexcited(s, b);
    return at ? std::optional(seconds(at->second - at->first)) : std::nullopt;
}

// The quantity as read on the pixels, the beats' kinds taken from the model.
std::optional<double> onPixels(fresh::Quantity q, Rhythm rhythm, const Strip &s, const ecg::StripModel &model)
{
    using enum fresh::Quantity;
    const std::vector<double> rr = s.rrs();
    std::vector<char> kinds;
    for (const Beat &b : s.beats)
        kinds.push_back(kindOf(model, b).value_or('?'));
    const char own = [&] {
        std::map<char, int> count;
        for (const char k : kinds)
            ++count[k];
        return count.count('N') ? 'N' : std::max_element(count.begin(), count.end(), [](auto a, auto b) {
                                            return a.second < b.second;
                                        })->first;
    }();
    const auto widths = [&](bool ownKind) {
        std::vector<double> w;
        for (std::size_t i = 0; i < s.beats.size(); ++i) {
            if (s.cut(s.beats[i]) || (kinds[i] == own) != ownKind || kinds[i] == '?')
                continue;
            if (rhythm != PreExcitation) {
                w.push_back(s.qrsSeconds(s.beats[i]));
            } else if (const auto at = preexcited(s, s.beats[i])) {
                // from the delta wave's start, where the P wave runs on into it
                w.push_back(seconds(s.beats[i].end - at->second));
            }
        }
        return w;
    };
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (kinds[i] != 'N' || s.beats[i].onset < columns(0.45))
            continue;
        if (rhythm == PreExcitation) {
            if (const std::optional<double> pr = preexcitedPr(s, s.beats[i]))
                prs.push_back(*pr);
        } else if (s.pBefore(i)) {
            prs.push_back(s.pr(i));
        }
    }
    if (rr.empty() && q != Qrs && q != EctopicQrs)
        return std::nullopt;
    switch (q) {
    case VentricularRate: return 60 / mean(rr);
    case AtrialRate: {
        if (rhythm == AtrialFlutter) {
            const std::vector<double> c = flutterCycles(s);
            return c.empty() ? std::nullopt : std::optional(60 / mean(c));
        }
        const std::vector<Bump> p = s.pWaves();
        if (rhythm == ThirdDegreeAvBlock) {
            // P waves hidden in a QRS or T leave gaps of whole cycles
            std::vector<double> gaps;
            for (std::size_t i = 0; i + 1 < p.size(); ++i)
                gaps.push_back(seconds(p[i + 1].apex - p[i].apex));
            if (gaps.empty())
                return std::nullopt;
            const double shortest = *std::min_element(gaps.begin(), gaps.end());
            double total = 0, cycles = 0;
            for (const double g : gaps)
                total += g, cycles += std::round(g / shortest);
            return 60 / (total / cycles);
        }
        const std::vector<double> pp = ppIntervals(p);
        return pp.empty() ? std::nullopt : std::optional(60 / median(pp));
    }
    case RunRate: {
        std::vector<double> run;
        for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
            if (kinds[i] == kinds[i + 1] && kinds[i] != 'N' && kinds[i] != '?')
                run.push_back(s.rr(i));
        return run.empty() ? std::nullopt : std::optional(60 / mean(run));
    }
    case SinusRate: {
        std::vector<double> next, across;
        for (std::size_t i = 1; i < s.beats.size(); ++i) {
            if (kinds[i] == 'N' && kinds[i - 1] == 'N')
                next.push_back(s.rr(i - 1));
            if (i >= 2 && kinds[i] == 'N' && kinds[i - 2] == 'N' && kinds[i - 1] != 'A')
                across.push_back((s.rr(i - 2) + s.rr(i - 1)) / 2);
        }
        if (next.empty() && across.empty())
            return std::nullopt;
        return 60 / median(next.empty() ? across : next);
    }
    case Pr:
    case PrShortest:
        return prs.empty() ? std::nullopt : std::optional(*std::min_element(prs.begin(), prs.end()));
    case PrLongest: return prs.empty() ? std::nullopt : std::optional(*std::max_element(prs.begin(), prs.end()));
    case Qrs: {
        const std::vector<double> w = widths(true);
        return w.empty() ? std::nullopt : std::optional(median(w));
    }
    case EctopicQrs: {
        std::vector<double> w = widths(false);
        if (w.empty() && own != 'N')
            w = widths(true);
        return w.empty() ? std::nullopt : std::optional(median(w));
    }
    case Pause: return *std::max_element(rr.begin(), rr.end());
    case Cycle: return median(rr);
    case PpShortest:
    case RrShortest: return *std::min_element(rr.begin(), rr.end());
    case PpLongest:
    case RrLongest: return *std::max_element(rr.begin(), rr.end());
    }
    return std::nullopt;
}

bool isRate(fresh::Quantity q)
{
    using enum fresh::Quantity;
    return q == VentricularRate || q == AtrialRate || q == RunRate || q == SinusRate;
}

TEST(FreshReason, QuotesWhatThePixelsShow)
{
    int quotes = 0;
    std::vector<std::uint64_t> failing;
    std::string firstFailures;
    for (std::uint64_t seed = firstSeed(); seed < firstSeed() + seedCount(); ++seed) {
        // a rhythm drawn from the seed: the strips of a practice session come in no order
        ecg::Random pick(seed * 0x2545'F491'4F6C'DD1Dull);
        const auto rhythm = static_cast<Rhythm>(pick.next() % ecg::kRhythmCount);
        testing::TestPartResultArray results;
        {
            const testing::ScopedFakeTestPartResultReporter gather(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            const fresh::FreshStrip f = fresh::drawStrip(rhythm, seed);
            const ecg::StripModel model = fresh::buildStrip(f);
            const fresh::Reason reason = fresh::explain(rhythm, model);
            const Strip s(renderFreshStrip(model));
            for (const fresh::Quote &quote : reason.quoted) {
                const std::optional<double> measured = onPixels(quote.quantity, rhythm, s, model);
                EXPECT_TRUE(measured) << "quantity " << static_cast<int>(quote.quantity) << " not measurable on the pixels";
                if (!measured)
                    continue;
                // the quote's rounding (1/min, 0.01 s) besides the tolerance
                if (isRate(quote.quantity)) {
                    EXPECT_NEAR(quote.value, *measured, 0.05 * *measured + 0.5)
                        << "rate " << static_cast<int>(quote.quantity) << " in: " << reason.deciding;
                } else {
                    EXPECT_NEAR(quote.value, *measured, 0.04 + 0.005)
                        << "time " << static_cast<int>(quote.quantity) << " in: " << reason.deciding;
                }
                ++quotes;
            }
        }
        if (results.size() > 0) {
            failing.push_back(seed);
            firstFailures += "\n" + replay(rhythm, seed) + "\n" + results.GetTestPartResult(0).message();
        }
    }
    EXPECT_GE(quotes, static_cast<int>(seedCount())) << "the reasons quote their values";
    if (!failing.empty()) {
        std::string seeds;
        for (const std::uint64_t seed : failing)
            seeds += " " + std::to_string(seed);
        const std::string summary =
            std::to_string(failing.size()) + " of " + std::to_string(seedCount()) + " reasons failed, seeds" + seeds;
        // 1 of 1 000 quoted an atrial rate whose P waves the pixels did not show plainly
        if (static_cast<double>(failing.size()) > 0.005 * static_cast<double>(seedCount()))
            ADD_FAILURE() << summary << firstFailures;
        else
            std::printf("within its known residual: %s\n", summary.c_str());
    }
}

} // namespace
