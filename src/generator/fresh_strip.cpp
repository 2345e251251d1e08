#include "generator/fresh_strip.h"

#include "common/check.h"
#include "common/units.h"
#include "rhythm/random.h"
#include "rhythm/shapes.h"

#include <algorithm>
#include <cmath>

namespace fresh {

using enum ecg::Rhythm;

namespace {

constexpr double kResetPause = 1.05;  // the cycle after an atrial premature beat (the engine's)
constexpr double kRefractory = 0.50;  // s after a ventricular or junctional beat (the engine's)
constexpr double kMargin = 0.25;      // s: what a beat needs clear of the strip's edges
constexpr int kLeading = 10;          // own beats before the drawn part of a pattern
constexpr int kTrailing = 14;         // and after it

// The sinus-led timing of a pattern (the engine's, for a steady rate): each letter's peak, '_'
// and 'p' left out, in rhythm time.
std::vector<double> pacedPeaks(std::string_view pattern, double rate, std::span<const double> couplings, double runRate,
                               double pause)
{
    const double cycle = 60.0 / rate;
    const char own = pattern.front();
    std::vector<double> peaks;
    double sinusNext = 0, last = 0;
    char previous = 0;
    std::size_t coupling = 0;
    for (const char c : pattern) {
        if (c == '_') {
            sinusNext += (pause - 1) * cycle;
            previous = c;
            continue;
        }
        double peak;
        if (c == own) {
            peak = sinusNext;
            sinusNext = peak + cycle;
        } else {
            const double k = couplings.empty() ? (runRate > 0 ? 60.0 / runRate / cycle : 0.6)
                                               : couplings[coupling++ % couplings.size()];
            peak = c == previous && runRate > 0 ? last + 60.0 / runRate : last + k * cycle;
            if (c == 'A')
                sinusNext = peak + kResetPause * cycle;
            else
                while (sinusNext < peak + kRefractory)
                    sinusNext += cycle;
        }
        peaks.push_back(peak);
        last = peak;
        previous = c;
    }
    return peaks;
}

} // namespace

// Draws the values of one strip from its rhythm's row.
class Drawer {
public:
    Drawer(ecg::Rhythm rhythm, std::uint64_t seed)
        : m_row(freshRange(rhythm)),
          m_random(seed ^ 0x4672'6573'6853'7472ull ^ (static_cast<std::uint64_t>(rhythm) + 1) * 0x9E37'79B9'7F4A'7C15ull)
    {
        m_strip.m_rhythm = rhythm;
        m_strip.m_seed = seed;
        m_d.rhythm = rhythm;
        m_d.seed = seed;
    }

    // A strip of the rhythm: each call draws another from the same stream of random numbers.
    FreshStrip draw()
    {
        m_strip.m_pattern.clear();
        m_strip.m_couplings.clear();
        m_strip.m_prs.clear();
        m_strip.m_flutterRatios.clear();
        m_strip.m_count = 0;
        // the waves' small variations: the strip's seed, and another for each further attempt
        m_d = {.rhythm = m_d.rhythm, .seed = m_strip.m_seed + m_attempts++ * 0x9E37'79B9'7F4A'7C15ull};
        switch (m_row.layout) {
        case Layout::Steady: steady(); break;
        case Layout::Breathing: breathing(); break;
        case Layout::Pause: pause(); break;
        case Layout::Run: run(); break;
        case Layout::Premature: premature(); break;
        case Layout::Multifocal: multifocal(); break;
        case Layout::Bigeminy: groups("NV"); break;
        case Layout::Trigeminy: groups("NNV"); break;
        case Layout::Tachycardia: tachycardia(); break;
        case Layout::Flutter: flutter(); break;
        case Layout::Irregular: irregular(); break;
        case Layout::Crests: crests(); break;
        case Layout::Wenckebach: wenckebach(); break;
        case Layout::Mobitz: mobitz(); break;
        case Layout::Complete: complete(); break;
        case Layout::Standstill: standstill(); break;
        }
        m_strip.m_description = m_d;
        m_strip.rebind();
        return m_strip;
    }

private:
    double in(Range r) { return m_random.between(r.low, r.high); }
    int whole(int low, int high) // inclusive
    {
        return low + static_cast<int>(m_random.next() % static_cast<std::uint64_t>(high - low + 1));
    }
    int whole(Range r) { return whole(static_cast<int>(r.low), static_cast<int>(r.high)); }
    bool chance(double p) { return m_random.uniform() < p; }
    // The rate whose cycle is the nearest whole number of pixels, within the range: P waves (or
    // beats) that fall alike on the pixels read as regular as they are.
    static double onWholePixels(double rate, Range r)
    {
        const double px = std::round(60.0 / rate * kPxPerSecond);
        return std::clamp(60.0 / (px / kPxPerSecond), r.low, r.high);
    }
    double cycle() const { return 60.0 / m_d.rate; }

    // The junctional beats' retrograde P′: hidden in the QRS, or after it (RP′ under 0.20 s), clear
    // of the QRS's end. Never before it: a P′ of 0.08 s that shows apart from the QRS puts its
    // onset 0.10 s or more ahead of it, on the 0.12 s that divides junctional from low atrial
    // origin, and one nearer runs into the QRS and widens it. Above 88 per minute the T wave comes
    // so near the next QRS that a P′ after the QRS no longer reads plainly: hidden only.
    void retrograde(bool onlyHidden = false)
    {
        if (onlyHidden || chance(0.5))
            m_d.retrograde = m_random.between(-0.01, 0.0);
        else
            m_d.retrograde = m_random.between(0.105, 0.122);
    }

    // The strip begins `lead` seconds before `peak` (rhythm time), lead drawn so that the span
    // from `peak` to `last` lies on the strip with kMargin to spare at the right (at least
    // `leadLow` before `peak`).
    void startBefore(double peak, double last, double leadLow)
    {
        const double room = kStripSeconds - kMargin - (last - peak);
        const double high = std::max(leadLow, room);
        m_d.start = peak - m_random.between(leadLow, high);
    }

    void steady()
    {
        if (m_row.pr.given()) {
            // the P wave after the T wave of the beat before: the cycle 0.44 s longer than the PR
            m_d.pr = in(m_row.pr);
            m_d.rate = m_random.between(m_row.rate.low, std::max(m_row.rate.low, std::min(m_row.rate.high, 60 / (m_d.pr + 0.44))));
        } else {
            m_d.rate = in(m_row.rate);
        }
        // above 88 per minute (junctional tachycardia) the P′ hidden in the QRS: see retrograde()
        if (m_d.rhythm == JunctionalRhythm || m_d.rhythm == JunctionalTachycardia)
            retrograde(m_d.rate > 88);
        m_d.start = m_random.between(1.0, 1.0 + cycle());
    }

    void breathing()
    {
        m_d.rate = in(m_row.rate);
        // the PP varies by 0.16 s or more over the strip: 2 × swing × cycle of 0.24 s at least
        m_d.swing = m_random.between(std::max(m_row.swing.low, 0.12 / cycle()), m_row.swing.high);
        m_d.start = m_random.between(1.0, 5.6);
    }

    void pause()
    {
        m_d.rate = in(m_row.rate);
        // 2.5 PP or more and not within 10 % of a multiple: 2.55 to 2.68 or 3.32 to 3.55
        m_d.pause = chance(0.5) ? m_random.between(m_row.pause.low, 2.68) : m_random.between(3.32, m_row.pause.high);
        m_strip.m_pattern = std::string(kLeading, 'N') + "_" + std::string(kTrailing, 'N');
        m_d.pattern = m_strip.m_pattern;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, {}, 0, m_d.pause);
        // two beats before the pause and two after it on the strip
        startBefore(peaks[kLeading - 2], peaks[kLeading + 1], 0.5);
    }

    // Sinus beats, a run of P′ beats, sinus beats again. The run's first P′ peaks on the down-slope
    // of the sinus T wave before it, a little before that T wave's end (the engine then moves the T
    // in so that the P′ notches it): its coupling follows from where that T wave ends.
    void run()
    {
        m_d.rate = in(m_row.rate);
        // the run's cycle a whole number of pixels, so that every P′ falls on the same point of
        // the T before it and the run reads as regular as it is
        m_d.runRate = onWholePixels(in(m_row.runRate), m_row.runRate);
        const double coupling = firstPPrimeCoupling(in(m_row.pPrimeOnT));
        m_strip.m_couplings = {coupling / cycle()};
        // two sinus beats before the run and two after it
        const double span = cycle() + coupling + kResetPause * cycle() + cycle();
        const int fit = static_cast<int>((kStripSeconds - 2 * kMargin - span) / (60.0 / m_d.runRate)) + 1;
        const int low = static_cast<int>(m_row.count.low);
        const int length = whole(low, std::clamp(fit, low, static_cast<int>(m_row.count.high)));
        m_strip.m_count = length;
        m_strip.m_pattern = std::string(kLeading, 'N') + std::string(static_cast<std::size_t>(length), 'A') +
                            std::string(kTrailing, 'N');
        m_d.pattern = m_strip.m_pattern;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, m_strip.m_couplings, m_d.runRate, 0);
        startBefore(peaks[kLeading - 2], peaks[static_cast<std::size_t>(kLeading + length + 1)], kMargin);
    }

    // s from a sinus beat's peak to the premature P′ beat's, for the P′ to peak `beforeEnd` seconds
    // before the end of the sinus beat's (first) T wave, as the engine times them.
    double firstPPrimeCoupling(double beforeEnd) const
    {
        const ecg::ComplexRow &narrow = ecg::complexRow(ecg::ComplexShape::Narrow);
        const double qrs = ecg::groupEnd(narrow.qrs);
        const double s = std::clamp(std::sqrt(cycle()), 0.55, 1.1); // the T wave's scale at this cycle
        const ecg::Wave &t = narrow.t.front();
        const double tEnd = qrs + (t.at - qrs) * s + t.fall * s; // from the QRS onset
        const double offset = ecg::mainPeakOffset(ecg::ComplexShape::Narrow);
        const double apex = ecg::atrialWaves(ecg::AtrialShape::Ectopic).front().at; // from the P′ onset
        const double pr = ecg::rhythmTraits(m_d.rhythm).ectopicPr;
        // P′ apex = sinus onset + tEnd − beforeEnd = premature peak − offset − P′R + apex
        return tEnd - beforeEnd + offset + pr - apex;
    }

    // The beats between premature ones: at least `gap` own beats, a few more at random.
    void premature()
    {
        m_d.rate = in(m_row.rate);
        const char letter = m_d.rhythm == AtrialPrematureBeats ? 'A' : (m_d.rhythm == JunctionalPrematureBeats ? 'J' : 'V');
        if (letter == 'J')
            retrograde();
        const int gap = letter == 'A' ? 2 : 3;
        int count = whole(m_row.count);
        std::string middle;
        for (;;) {
            middle.clear();
            // a P′ before the premature beat shows after the T wave before it: 0.5 s from that beat
            const bool pBefore = letter == 'A' || (letter == 'J' && *m_d.retrograde < -0.05);
            const double shortest = pBefore ? std::min(0.5 / cycle(), m_row.coupling.high) : 0.0;
            for (int k = 0; k < count; ++k) {
                middle.push_back(letter);
                m_strip.m_couplings.push_back(m_random.between(std::max(m_row.coupling.low, shortest), m_row.coupling.high));
                middle += std::string(static_cast<std::size_t>(gap + (k + 1 < count ? whole(0, 2) : 0)), 'N');
            }
            const std::string pattern = std::string(kLeading, 'N') + middle + std::string(kTrailing, 'N');
            const std::vector<double> peaks = pacedPeaks(pattern, m_d.rate, m_strip.m_couplings, 0, 0);
            // from the sinus beat before the first premature one to the beat after the last's pause
            const double span = peaks[kLeading + middle.size() - static_cast<std::size_t>(gap) + 1] - peaks[kLeading - 1];
            if (span <= kStripSeconds - 2 * kMargin - 0.3 || count == 1) {
                m_strip.m_pattern = pattern;
                m_d.pattern = m_strip.m_pattern;
                startBefore(peaks[kLeading - 1], peaks[kLeading + middle.size() - static_cast<std::size_t>(gap) + 1],
                            kMargin + 0.3);
                break;
            }
            --count;
            m_strip.m_couplings.clear();
        }
        m_strip.m_count = count;
        m_d.couplings = m_strip.m_couplings;
    }

    // Two or three premature beats of two or three foci (one pointing down, one up), at couplings
    // 0.06 of the cycle apart at least; two of them three or more beats apart, three at two
    // different distances: never every second or every third beat.
    void multifocal()
    {
        m_d.rate = in(m_row.rate);
        int count = whole(m_row.count);
        m_strip.m_count = count;
        std::string foci = chance(0.5) ? "WV" : "WU";
        if (count == 3)
            foci += chance(0.5) ? foci[1] == 'V' ? 'U' : 'V' : 'W';
        // the own beats between them: two premature beats three or four apart; three at two
        // different distances, all on the strip (else two)
        const int pairs[][2] = {{1, 2}, {2, 1}, {1, 3}, {3, 1}, {2, 3}, {3, 2}};
        const int *pair = pairs[whole(0, 5)];
        std::vector<int> gaps = count == 2 ? std::vector<int>{whole(3, 4)} : std::vector<int>{pair[0], pair[1]};
        const double room = kStripSeconds - 2 * kMargin - 0.3;
        if (count == 3 && (pair[0] + pair[1] + 4) * cycle() > room) {
            count = 2;
            m_strip.m_count = 2;
            foci.resize(2);
            gaps = {3};
        }
        for (std::size_t k = foci.size(); k > 1; --k)
            std::swap(foci[k - 1], foci[static_cast<std::size_t>(whole(0, static_cast<int>(k) - 1))]);
        // the couplings: the second 0.08 of the cycle or more from the first, the third anywhere
        const Range c = m_row.coupling;
        const double first = in(c);
        m_strip.m_couplings.push_back(first);
        m_strip.m_couplings.push_back(first >= (c.low + c.high) / 2 ? m_random.between(c.low, first - 0.08)
                                                                  : m_random.between(first + 0.08, c.high));
        if (count == 3)
            m_strip.m_couplings.push_back(in(c));
        std::string middle;
        for (int k = 0; k < count; ++k) {
            middle.push_back(foci[static_cast<std::size_t>(k)]);
            middle += std::string(static_cast<std::size_t>(k + 1 < count ? gaps[static_cast<std::size_t>(k)] : 2), 'N');
        }
        m_strip.m_pattern = std::string(kLeading, 'N') + middle + std::string(kTrailing, 'N');
        m_d.pattern = m_strip.m_pattern;
        m_d.couplings = m_strip.m_couplings;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, m_d.couplings, 0, 0);
        startBefore(peaks[kLeading - 1], peaks[kLeading + middle.size() - 1], kMargin + 0.2);
    }

    void groups(const char *pattern)
    {
        m_d.rate = in(m_row.rate);
        m_strip.m_couplings = {in(m_row.coupling)};
        m_d.couplings = m_strip.m_couplings;
        m_strip.m_pattern = pattern;
        m_d.pattern = m_strip.m_pattern;
        const double period = static_cast<double>(m_strip.m_pattern.size()) * cycle();
        // the first premature beat (of the pattern's third round) early enough for three on the strip
        const double first = 2 * period + (static_cast<double>(m_strip.m_pattern.size()) - 2 + m_strip.m_couplings[0]) * cycle();
        const double room = kStripSeconds - kMargin - 2 * period;
        m_d.start = first - m_random.between(kMargin, std::max(kMargin, std::min(room, period + kMargin)));
    }

    void tachycardia()
    {
        if (chance(0.5)) {
            m_d.rate = in(m_row.runRate);
            m_strip.m_pattern = "V";
            m_d.pattern = m_strip.m_pattern;
            m_d.start = m_random.between(1.0, 1.0 + cycle());
            return;
        }
        m_d.rate = in(m_row.rate);
        m_d.runRate = in(m_row.runRate);
        const int sinus = whole(2, 3);
        m_strip.m_count = sinus;
        m_strip.m_pattern = std::string(kLeading, 'N') + std::string(40, 'V');
        m_d.pattern = m_strip.m_pattern;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, {}, m_d.runRate, 0);
        m_d.start = peaks[static_cast<std::size_t>(kLeading - sinus)] - m_random.between(kMargin, 0.6);
    }

    void flutter()
    {
        m_d.atrialRate = in(m_row.atrialRate);
        const int kind = whole(0, 3);
        if (kind == 0) // 2:1: above 290 the F waves between the beats hide in the QRS and T
            m_d.atrialRate = m_random.between(m_row.atrialRate.low, 290);
        if (kind < 3) {
            m_strip.m_flutterRatios = {kind + 2};
        } else {
            // varying: two ratios of 2 to 4 mixed at random, each in turn
            const int a = whole(2, 4);
            int b = whole(2, 3);
            if (b >= a)
                ++b;
            for (int k = 0; k < 8; ++k)
                m_strip.m_flutterRatios.push_back(k < 2 ? (k == 0 ? a : b) : (chance(0.5) ? a : b));
        }
        m_d.flutterRatios = m_strip.m_flutterRatios;
        m_strip.m_count = *std::max_element(m_strip.m_flutterRatios.begin(), m_strip.m_flutterRatios.end());
        m_d.start = m_random.between(1.0, 3.0);
    }

    void irregular()
    {
        m_d.rate = in(m_row.rate);
        m_d.coarseAndFineF = true;
        m_d.start = m_random.between(1.0, 3.0);
    }

    void crests()
    {
        m_d.rate = in(m_row.rate);
        m_d.start = m_random.between(0.5, 2.0);
    }

    // Groups of n P waves, the last not conducted: the first PR short, each next one longer by
    // less, the last step 0.06 s or more. Every P wave after the T wave of the beat before it (the
    // longest PR at most the P-P cycle less 0.40 s), and two groups' ends on the strip with the
    // beats on either side of them (n + 3 P-P cycles).
    void wenckebach()
    {
        const int n = whole(m_row.count);
        m_strip.m_count = n;
        std::vector<double> prs;
        double slowest = 0, fastest = 0; // P-P, s
        do {
            const double step = in(m_row.prStep);
            prs = {in(m_row.pr)};
            for (int k = 1; k <= n - 2; ++k)
                prs.push_back(prs.back() + step * std::pow(1.4, n - 2 - k)); // each earlier step 40 % larger
            fastest = std::max(prs.back() + 0.40, 60.0 / m_row.atrialRate.high);
            slowest = std::min((kStripSeconds - 0.6) / (n + 3), 60.0 / m_row.atrialRate.low);
        } while (fastest > slowest);
        m_d.atrialRate = onWholePixels(60 / m_random.between(fastest, slowest), {60 / slowest, 60 / fastest});
        const double pp = 60 / m_d.atrialRate;
        m_strip.m_prs = prs;
        m_d.prs = m_strip.m_prs;
        m_strip.m_pattern = std::string(static_cast<std::size_t>(n - 1), 'N') + "p";
        m_d.pattern = m_strip.m_pattern;
        // from the beat before the end of the third group to the beat after the end of the fourth
        const double offset = ecg::mainPeakOffset(ecg::ComplexShape::Narrow);
        const auto peakOf = [&](int p) { return p * pp + prs[static_cast<std::size_t>(p % n)] + offset; };
        const double beforeOnset = peakOf(3 * n - 3) - offset;
        const double after = peakOf(4 * n);
        const double room = kStripSeconds - 0.1 - (after - beforeOnset);
        m_d.start = beforeOnset - m_random.between(0.5, std::max(0.5, room));
    }

    // Groups of 3:2 or 4:3 (or both in turn), a constant PR; the conducted QRS wide below the
    // bundle of His, now and then narrow.
    void mobitz()
    {
        m_d.atrialRate = onWholePixels(in(m_row.atrialRate), m_row.atrialRate);
        m_d.pr = in(m_row.pr);
        const int kind = whole(0, 2);
        m_strip.m_pattern = kind == 0 ? "NNp" : (kind == 1 ? "NNNp" : "NNNpNNp");
        m_strip.m_count = kind == 0 ? 3 : 4;
        m_d.pattern = m_strip.m_pattern;
        if (chance(0.25))
            m_d.conducted = ecg::ComplexShape::Narrow;
        // two dropped P waves on the strip, the first 0.5 s in at least
        const double pp = 60.0 / m_d.atrialRate;
        const std::size_t group = m_strip.m_pattern.find('p');
        const double dropOne = (3.0 * static_cast<double>(m_strip.m_pattern.size()) + static_cast<double>(group)) * pp;
        const std::size_t next = m_strip.m_pattern.find('p', group + 1);
        const double apart = next == std::string::npos ? static_cast<double>(m_strip.m_pattern.size()) * pp
                                                       : static_cast<double>(next - group) * pp;
        const double room = kStripSeconds - 0.6 - apart;
        m_d.start = dropOne - m_random.between(0.5, std::max(0.5, room));
    }

    void complete()
    {
        const bool junctional = chance(0.5);
        // junctional escape 42 to 55, ventricular 24 to 38
        m_d.rate = junctional ? m_random.between(42, std::min(55.0, m_row.rate.high)) : m_random.between(m_row.rate.low, 38);
        m_strip.m_pattern = junctional ? "J" : "E";
        m_d.pattern = m_strip.m_pattern;
        const double low = std::max(m_row.atrialRate.low, 1.35 * m_d.rate);
        // never a whole multiple of the escape rate (nor near one): that would read as 2:1 or 3:1
        do
            m_d.atrialRate = onWholePixels(m_random.between(low, m_row.atrialRate.high), {low, m_row.atrialRate.high});
        while (std::abs(m_d.atrialRate / m_d.rate - std::round(m_d.atrialRate / m_d.rate)) < 0.15);
        // three escape beats on the strip: the first within a cycle, early enough for two more
        const double firstAt = m_random.between(0.3, std::clamp(kStripSeconds - 2 * cycle() - 0.3, 0.3, cycle()));
        m_d.start = 3 * cycle() - firstAt;
    }

    // Asystole: the line's wander comes from the seed (buildStrip); on two strips of five, P waves
    // at their own rate, conducted to nothing (ventricular standstill). `start` is the wander's and
    // the P waves' phase.
    void standstill()
    {
        m_strip.m_pattern = "X";
        m_d.pattern = m_strip.m_pattern;
        m_d.start = m_random.between(0, 10);
        if (chance(0.4))
            m_d.atrialRate = in(m_row.atrialRate);
    }

    const FreshRange &m_row;
    ecg::Random m_random;
    std::uint64_t m_attempts = 0;
    FreshStrip m_strip;
    ecg::StripDescription m_d{};
};

FreshStrip::FreshStrip(const FreshStrip &other)
    : m_rhythm(other.m_rhythm), m_seed(other.m_seed), m_description(other.m_description), m_count(other.m_count),
      m_pattern(other.m_pattern), m_couplings(other.m_couplings), m_prs(other.m_prs),
      m_flutterRatios(other.m_flutterRatios)
{
    rebind();
}

FreshStrip &FreshStrip::operator=(const FreshStrip &other)
{
    if (this != &other) {
        m_rhythm = other.m_rhythm;
        m_seed = other.m_seed;
        m_description = other.m_description;
        m_count = other.m_count;
        m_pattern = other.m_pattern;
        m_couplings = other.m_couplings;
        m_prs = other.m_prs;
        m_flutterRatios = other.m_flutterRatios;
        rebind();
    }
    return *this;
}

void FreshStrip::rebind()
{
    m_description.pattern = m_pattern;
    m_description.couplings = m_couplings;
    m_description.prs = m_prs;
    m_description.flutterRatios = m_flutterRatios;
}

namespace {

// Whether a QRS complex straddles one of the strip's edges, its width unreadable there, or an edge
// falls between a P wave and its QRS.
bool cutAtAnEdge(const ecg::StripModel &model)
{
    constexpr double kClear = 0.03; // s of baseline a complex needs from an edge
    for (const ecg::BeatInfo &b : model.beats) {
        for (const double edge : {0.0, kStripSeconds})
            if (b.hasComplex && b.qrsOnset - kClear < edge && b.qrsEnd + kClear > edge)
                return true;
        // a P wave on the strip and the QRS it is conducted to off it, or the other way round
        if (b.hasComplex && b.atrial >= 0 && (b.kind == 'N' || b.kind == 'A')) {
            const ecg::AtrialInfo &p = model.atrial[static_cast<std::size_t>(b.atrial)];
            for (const double edge : {0.0, kStripSeconds})
                if (p.onset - kClear < edge && p.end + kClear > edge)
                    return true;
            const bool pOn = p.apex > 0 && p.apex < kStripSeconds;
            const bool qrsOn = b.peak > 0 && b.peak < kStripSeconds;
            if (pOn != qrsOn)
                return true;
        }
    }
    return false;
}

// Fibrillating atria fire chaotically: the f waves that show between the beats (after each T
// wave, before the next QRS) differ plainly in size and spacing (each crest measured over the
// troughs beside it, as a reader measures it), none larger than 0.25 mV.
bool fibrillationPlain(const ecg::StripModel &model)
{
    std::vector<const ecg::BeatInfo *> beats;
    for (const ecg::BeatInfo &b : model.beats)
        if (b.hasComplex && b.qrsEnd > -0.5 && b.qrsOnset < kStripSeconds + 0.5)
            beats.push_back(&b);
    std::vector<double> sizes, spacing;
    for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
        const double from = std::max(0.0, beats[i]->tEnd), to = std::min(kStripSeconds, beats[i + 1]->qrsOnset - 0.05);
        // each crest over the troughs beside it, as a reader measures them
        const auto &turns = model.fibrillationTurns;
        double last = -1;
        for (std::size_t k = 1; k + 1 < turns.size(); ++k) {
            const auto [at, level] = turns[k];
            if (level <= 0 || at < from || at > to)
                continue;
            sizes.push_back(level - (turns[k - 1].second + turns[k + 1].second) / 2);
            if (last >= 0)
                spacing.push_back(at - last);
            last = at;
        }
    }
    if (sizes.size() < 10 || spacing.size() < 6)
        return false;
    double mean = 0, variance = 0;
    for (const double size : sizes)
        mean += size / static_cast<double>(sizes.size());
    for (const double size : sizes)
        variance += (size - mean) * (size - mean) / static_cast<double>(sizes.size());
    const auto [shortest, longest] = std::minmax_element(spacing.begin(), spacing.end());
    return std::sqrt(variance) / mean >= 0.30 && *longest - *shortest >= 0.05 &&
           *std::max_element(sizes.begin(), sizes.end()) <= 0.25;
}

// Whether the strip shows its rhythm plainly: no complex cut by an edge (nor an edge between a P
// wave and its QRS); in complete block P waves that show march at their own rate; a sinus arrest's
// pause on the strip; in atrial fibrillation a response of 70 to 150 that varies, and plain f waves.
bool plain(ecg::Rhythm rhythm, double atrialRate, const ecg::StripModel &model)
{
    if (cutAtAnEdge(model))
        return false;
    if (rhythm == ThirdDegreeAvBlock) {
        // each P wave clear of the beats or lost within one (its QRS and T), never half on one,
        // where it would change the beat's look or its own
        // and the P waves that show no more than two cycles apart, so that their rhythm reads
        std::vector<double> shown;
        for (const ecg::AtrialInfo &p : model.atrial) {
            bool clear = true;
            for (const ecg::BeatInfo &b : model.beats) {
                const double from = b.qrsOnset - 0.03, to = b.tEnd + 0.03;
                if ((p.onset < from && p.end > from) || (p.onset < to && p.end > to))
                    return false;
                clear = clear && (p.end < from || p.onset > to);
            }
            if (clear && p.onset > 0.05 && p.end < kStripSeconds - 0.05)
                shown.push_back(p.apex);
        }
        // and no fixed relation: the nearest P wave before each QRS at distances 0.20 s apart at least
        std::vector<double> distance;
        for (const ecg::BeatInfo &b : model.beats) {
            if (!b.hasComplex || b.qrsOnset < 0 || b.qrsOnset > kStripSeconds)
                continue;
            double nearest = 10;
            for (const ecg::AtrialInfo &p : model.atrial)
                if (p.apex < b.qrsOnset && p.apex > 0)
                    nearest = std::min(nearest, b.qrsOnset - p.apex);
            if (nearest < 10)
                distance.push_back(nearest);
        }
        if (distance.size() >= 2 &&
            *std::max_element(distance.begin(), distance.end()) - *std::min_element(distance.begin(), distance.end()) < 0.20)
            return false;
        std::sort(shown.begin(), shown.end());
        for (std::size_t i = 0; i + 1 < shown.size(); ++i)
            if (shown[i + 1] - shown[i] > 2.5 * 60 / atrialRate)
                return false;
        return shown.size() >= 3;
    }
    if (rhythm == SinusArrest) {
        const Measured m = measure(rhythm, model);
        return m.pause >= 2.5 * m.cycle || m.pause >= 2.0;
    }
    if (rhythm != AtrialFibrillation)
        return true;
    // a response of 70 to 150 over the strip, its RR varying by a fifth at least
    const Measured m = measure(rhythm, model);
    return m.ventricularRate >= 72 && m.ventricularRate <= 148 && m.rrLongest >= 1.25 * m.rrShortest &&
           fibrillationPlain(model);
}

} // namespace

FreshStrip drawStrip(ecg::Rhythm rhythm, std::uint64_t seed)
{
    // Where an edge would cut a complex or fall between a P wave and its QRS, or fibrillation waves
    // come out too even, the strip is drawn again, from the same stream of random numbers: the
    // same seed, the same strip.
    constexpr int kAttempts = 40;
    Drawer drawer(rhythm, seed);
    FreshStrip strip = drawer.draw();
    for (int attempt = 1; attempt < kAttempts && !plain(rhythm, strip.description().atrialRate, buildStrip(strip)); ++attempt)
        strip = drawer.draw();
    return strip;
}

namespace {

// Asystole: no QRS, the baseline wandering slowly by 0.02 to 0.04 mV (a fifth to two fifths of a
// millimetre) either way, in half waves of 0.9 to 1.8 s; and, where the description gives an atrial
// rate, sinus P waves at it, a little varied in size, conducted to nothing. All from the seed: no two
// strips alike.
ecg::StripModel standstillModel(const ecg::StripDescription &d)
{
    ecg::StripModel model;
    ecg::Random random(d.seed ^ 0x5374'616E'6473'7469ull);
    double t = -random.between(0, 1.8);
    double sign = random.uniform() < 0.5 ? 1 : -1;
    while (t < ecg::kStripSeconds + 0.5) {
        const double half = random.between(0.9, 1.8);
        model.waves.push_back({t + half / 2, sign * random.between(0.02, 0.04), half / 2, half / 2});
        t += half;
        sign = -sign;
    }
    if (d.atrialRate > 0) {
        const double pp = 60 / d.atrialRate;
        const std::span<const ecg::Wave> p = ecg::atrialWaves(ecg::AtrialShape::Sinus);
        for (double onset = -std::fmod(d.start, pp); onset < ecg::kStripSeconds; onset += pp) {
            const double scale = random.between(0.95, 1.05);
            for (ecg::Wave w : p) {
                w.at += onset;
                w.amplitude *= scale;
                model.waves.push_back(w);
            }
            model.atrial.push_back({onset, onset + p.front().at, onset + ecg::groupEnd(p), p.front().amplitude * scale});
        }
    }
    std::sort(model.waves.begin(), model.waves.end(),
              [](const ecg::Wave &x, const ecg::Wave &y) { return x.start() < y.start(); });
    return model;
}

} // namespace

ecg::StripModel buildStrip(const FreshStrip &strip)
{
    const ecg::StripDescription &d = strip.description();
    ecg::StripModel model = d.rhythm == CardiacArrest ? standstillModel(d) : ecg::buildStrip(d);
    const ecg::RhythmTraits &own = ecg::rhythmTraits(d.rhythm);
    if (!d.conducted || *d.conducted == own.conducted)
        model.lead = own.lead;
    return model;
}

bool isArrest(ecg::Rhythm rhythm)
{
    return rhythm == VentricularFibrillation || rhythm == CardiacArrest || rhythm == PulselessElectricalActivity;
}

} // namespace fresh
