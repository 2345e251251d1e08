#include "generator/fresh_strip.h"

#include "common/check.h"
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

    FreshStrip draw()
    {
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
    double cycle() const { return 60.0 / m_d.rate; }

    // The junctional beats' retrograde P′: before the QRS (P′R under 0.12 s), hidden in it, or
    // after it (RP′ under 0.20 s).
    void retrograde()
    {
        switch (whole(0, 2)) {
        case 0: m_d.retrograde = m_random.between(-0.12, -0.09); break;
        case 1: m_d.retrograde = m_random.between(-0.01, 0.02); break;
        default: m_d.retrograde = m_random.between(0.08, 0.13); break;
        }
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
        m_d.rate = in(m_row.rate);
        if (m_row.pr.given()) {
            // the P wave after the T wave of the beat before: PR at most the cycle less 0.42 s
            m_d.pr = m_random.between(m_row.pr.low, std::min(m_row.pr.high, cycle() - 0.42));
        }
        if (m_d.rhythm == JunctionalRhythm || m_d.rhythm == JunctionalTachycardia)
            retrograde();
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
        // 2.5 PP or more and not within 10 % of a multiple: 2.5 to 2.68 or 3.32 to 3.55
        m_d.pause = chance(0.5) ? m_random.between(m_row.pause.low, 2.68) : m_random.between(3.32, m_row.pause.high);
        m_strip.m_pattern = std::string(kLeading, 'N') + "_" + std::string(kTrailing, 'N');
        m_d.pattern = m_strip.m_pattern;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, {}, 0, m_d.pause);
        // two beats before the pause and two after it on the strip
        startBefore(peaks[kLeading - 2], peaks[kLeading + 1], 0.5);
    }

    void run()
    {
        m_d.rate = in(m_row.rate);
        m_d.runRate = in(m_row.runRate);
        const double coupling = in(m_row.couplingSeconds);
        m_strip.m_couplings = {coupling / cycle()};
        // two sinus beats before the run and two after it
        const double span = cycle() + coupling + kResetPause * cycle() + cycle();
        const int fit = static_cast<int>((kStripSeconds - 2 * kMargin - span) / (60.0 / m_d.runRate)) + 1;
        const int length = whole(static_cast<int>(m_row.count.low), std::clamp(fit, 4, static_cast<int>(m_row.count.high)));
        m_strip.m_count = length;
        m_strip.m_pattern = std::string(kLeading, 'N') + std::string(static_cast<std::size_t>(length), 'A') +
                            std::string(kTrailing, 'N');
        m_d.pattern = m_strip.m_pattern;
        const std::vector<double> peaks = pacedPeaks(m_d.pattern, m_d.rate, m_strip.m_couplings, m_d.runRate, 0);
        startBefore(peaks[kLeading - 2], peaks[static_cast<std::size_t>(kLeading + length + 1)], kMargin);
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
            for (int k = 0; k < count; ++k) {
                middle.push_back(letter);
                m_strip.m_couplings.push_back(in(m_row.coupling));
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
        const int count = whole(m_row.count);
        m_strip.m_count = count;
        std::string foci = chance(0.5) ? "WV" : "WU";
        if (count == 3)
            foci += chance(0.5) ? foci[1] == 'V' ? 'U' : 'V' : 'W';
        for (std::size_t k = foci.size(); k > 1; --k)
            std::swap(foci[k - 1], foci[static_cast<std::size_t>(whole(0, static_cast<int>(k) - 1))]);
        std::vector<int> gaps;
        if (count == 2) {
            gaps = {whole(3, 4)};
        } else {
            const int a = whole(1, 3);
            int b = whole(1, 2);
            if (b >= a)
                ++b;
            gaps = {a, b};
        }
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
        m_d.start = m_random.between(1.0, 3.0);
    }

    void irregular()
    {
        m_d.rate = in(m_row.rate);
        m_d.start = m_random.between(1.0, 3.0);
    }

    void crests()
    {
        m_d.rate = in(m_row.rate);
        m_d.start = m_random.between(0.5, 2.0);
    }

    // Groups of n P waves, the last not conducted: the first PR short, each next one longer by
    // less, the last step 0.06 s or more. Every P wave after the T wave of the beat before it: the
    // longest PR at most the P-P cycle less 0.40 s.
    void wenckebach()
    {
        const int n = whole(m_row.count);
        m_strip.m_count = n;
        const double first = in(m_row.pr);
        const double step = in(m_row.prStep);
        // the steps, last first: each earlier one 40 % larger
        std::vector<double> prs = {first};
        double total = 0;
        for (int k = n - 2; k >= 1; --k)
            total += step * std::pow(1.4, k - 1);
        for (int k = 1; k <= n - 2; ++k)
            prs.push_back(prs.back() + step * std::pow(1.4, n - 2 - k));
        const double longest = first + total;
        const double fastest = std::min(m_row.atrialRate.high, 60.0 / (longest + 0.40));
        m_d.atrialRate = m_random.between(m_row.atrialRate.low, std::max(m_row.atrialRate.low, fastest));
        m_strip.m_prs = prs;
        m_d.prs = m_strip.m_prs;
        m_strip.m_pattern = std::string(static_cast<std::size_t>(n - 1), 'N') + "p";
        m_d.pattern = m_strip.m_pattern;
        // two whole groups on the strip: from the beat before the end of the third group to the
        // beat after the end of the fourth
        const double pp = 60.0 / m_d.atrialRate;
        const double offset = ecg::mainPeakOffset(ecg::ComplexShape::Narrow);
        const auto peakOf = [&](int p) { return p * pp + prs[static_cast<std::size_t>(p % n)] + offset; };
        const int before = 2 * n + n - 3;
        const double beforeOnset = peakOf(before) - offset;
        const double after = peakOf(4 * n);
        const double room = kStripSeconds - kMargin - (after - beforeOnset);
        m_d.start = beforeOnset - m_random.between(0.5, std::max(0.5, room));
    }

    // Groups of 3:2 or 4:3 (or both in turn), a constant PR; the conducted QRS wide below the
    // bundle of His, now and then narrow.
    void mobitz()
    {
        m_d.atrialRate = in(m_row.atrialRate);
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
            m_d.atrialRate = m_random.between(low, m_row.atrialRate.high);
        while (std::abs(m_d.atrialRate / m_d.rate - std::round(m_d.atrialRate / m_d.rate)) < 0.15);
        m_d.start = m_random.between(1.0, 1.0 + cycle());
    }

    void standstill()
    {
        m_d.rate = in(m_row.rate);
        const int complexes = whole(m_row.count);
        m_strip.m_count = complexes;
        m_strip.m_pattern = "X";
        m_d.pattern = m_strip.m_pattern;
        // with its complex: near the strip's start; without: the complex before the strip
        m_d.start = complexes == 1 ? -m_random.between(0.3, 1.0) : m_random.between(1.5, 1.9);
    }

    const FreshRange &m_row;
    ecg::Random m_random;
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

FreshStrip drawStrip(ecg::Rhythm rhythm, std::uint64_t seed)
{
    return Drawer(rhythm, seed).draw();
}

ecg::StripModel buildStrip(const FreshStrip &strip)
{
    const ecg::StripDescription &d = strip.description();
    ecg::StripModel model = ecg::buildStrip(d);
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
