#include "rhythm/strip_description.h"

#include "common/check.h"
#include "rhythm/random.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ecg {
namespace {

using enum AtrialActivity;
using enum ComplexShape;

using enum Timing;

constexpr double kBreath = 4.6;       // s, one breath of sinus arrhythmia
constexpr double kRefractory = 0.50;  // s after a ventricular or junctional beat: a sinus P there is not conducted
constexpr double kResetPause = 1.05;  // the cycle after an atrial premature beat, reset
constexpr double kAtrialPhase = 0.30; // s: in complete block the first P wave starts this long after the first beat
constexpr double kBefore = 2.0;       // s of rhythm kept before the strip's left edge
constexpr double kAfter = kStripSeconds + 0.3;

bool isAtrialEctopic(char c) { return c == 'A'; }

// The events of a description in rhythm time: its first beat at 0 s.
struct Event {
    char letter;
    double time; // the peak; for a P wave that is not conducted, its onset
};

class BeatTiming {
public:
    BeatTiming(const StripDescription &d, const RhythmTraits &traits)
        : m_d(d), m_traits(traits), m_pattern(d.pattern.empty() ? traits.ownBeat : d.pattern),
          m_conducted(d.conducted.value_or(traits.conducted)), m_random(d.seed ^ 0x7469'6D69'6E67'2121ull)
    {
    }

    std::vector<Event> events()
    {
        switch (m_traits.timing) {
        case Paced: paced(false); break;
        case Once: paced(true); break;
        case AtrialLed: atrialLed(); break;
        case FlutterLed: flutterLed(); break;
        case Irregular: irregular(); break;
        case Crests: crests(); break;
        }
        return std::move(m_events);
    }

    std::vector<int> ratios;   // flutter: F waves from each event to the next
    std::vector<double> prs;   // AV block: the PR of each conducted event

private:
    double end() const { return m_d.start + kAfter; }
    double cycleAt(double t) const
    {
        return 60.0 / m_d.rate * (1 + m_d.swing * std::sin(2 * std::numbers::pi * t / kBreath));
    }
    double nextCoupling()
    {
        if (m_d.couplings.empty())
            return m_d.runRate > 0 ? 60.0 / m_d.runRate / cycleAt(0) : 0.6;
        return m_d.couplings[m_coupling++ % m_d.couplings.size()];
    }
    double peakOffset() const { return mainPeakOffset(m_conducted); }

    void paced(bool once)
    {
        QUORVEL_CHECK(m_d.rate > 0);
        const char own = m_pattern.front();
        QUORVEL_CHECK(own != '_' && own != 'p'); // the own beat comes first
        double sinusNext = 0;
        double last = 0;
        char previous = 0;
        for (std::size_t k = 0; !(once && k >= m_pattern.size()); ++k) {
            const char c = m_pattern[k % m_pattern.size()];
            if (c == '_') {
                sinusNext += (m_d.pause - 1) * cycleAt(sinusNext);
                previous = c;
                continue;
            }
            double peak;
            if (c == own) {
                peak = sinusNext;
                sinusNext = peak + cycleAt(peak);
            } else {
                QUORVEL_CHECK(k > 0);
                peak = c == previous && m_d.runRate > 0 ? last + 60.0 / m_d.runRate : last + nextCoupling() * cycleAt(last);
                if (isAtrialEctopic(c))
                    sinusNext = peak + kResetPause * cycleAt(peak);
                else
                    while (sinusNext < peak + kRefractory)
                        sinusNext += cycleAt(sinusNext);
            }
            m_events.push_back({c, peak});
            last = peak;
            previous = c;
            if (peak > end())
                break;
        }
    }

    void atrialLed()
    {
        QUORVEL_CHECK(m_d.atrialRate > 0);
        const double pp = 60.0 / m_d.atrialRate;
        std::size_t inGroup = 0; // conducted beats so far in this group
        for (std::size_t k = 0; k * pp < end(); ++k) {
            const char c = m_pattern[k % m_pattern.size()];
            if (k % m_pattern.size() == 0)
                inGroup = 0;
            const double p = static_cast<double>(k) * pp;
            if (c == 'p') {
                m_events.push_back({c, p});
                continue;
            }
            const double pr = !m_d.prs.empty() ? m_d.prs[inGroup++ % m_d.prs.size()] : (m_d.pr > 0 ? m_d.pr : m_traits.pr);
            m_events.push_back({c, p + pr + peakOffset()});
            prs.push_back(pr);
        }
    }

    void flutterLed()
    {
        QUORVEL_CHECK(m_d.atrialRate > 0 && !m_d.flutterRatios.empty());
        const double cycle = 60.0 / m_d.atrialRate;
        const double lead = RhythmRow{}.flutterLead;
        double trough = 0;
        for (std::size_t k = 0; trough < end(); ++k) {
            m_events.push_back({m_pattern.front(), trough + lead + peakOffset()});
            const int n = m_d.flutterRatios[k % m_d.flutterRatios.size()];
            ratios.push_back(n);
            trough += n * cycle;
        }
    }

    // No RR like the one before it: each differs from its predecessor by a tenth of the cycle
    // at least, between 0.62 and 1.45 cycles.
    void irregular()
    {
        QUORVEL_CHECK(m_d.rate > 0);
        const double cycle = 60.0 / m_d.rate;
        double previous = cycle;
        for (double t = 0; t < end();) {
            m_events.push_back({m_pattern.front(), t});
            double rr;
            do
                rr = cycle * m_random.between(0.62, 1.45);
            while (std::abs(rr - previous) < 0.1 * cycle);
            t += rr;
            previous = rr;
        }
    }

    void crests()
    {
        QUORVEL_CHECK(m_d.rate > 0);
        const double cycle = 60.0 / m_d.rate;
        for (double t = 0; t < end(); t += cycle * m_random.between(0.65, 1.35))
            m_events.push_back({m_pattern.front(), t});
    }

    const StripDescription &m_d;
    const RhythmTraits &m_traits;
    std::string_view m_pattern;
    ComplexShape m_conducted;
    Random m_random;
    std::size_t m_coupling = 0;
    std::vector<Event> m_events;
};

} // namespace

StripModel buildStrip(const StripDescription &d)
{
    const RhythmTraits &traits = rhythmTraits(d.rhythm);
    BeatTiming timer(d, traits);
    const std::vector<Event> events = timer.events();

    // The events within reach of the strip, in strip time, with the PR and flutter ratio of each
    // beat kept; never a P wave that is not conducted first, since such a P wave is placed
    // between the beats around it.
    std::string letters;
    std::vector<double> peaks, prs;
    std::vector<int> ratios;
    std::size_t beat = 0; // among all the timer's beats
    for (const Event &e : events) {
        const bool blocked = e.letter == 'p';
        const double t = e.time - d.start;
        if (t >= -kBefore && t <= kAfter && !(letters.empty() && blocked)) {
            letters.push_back(e.letter);
            if (!blocked) {
                peaks.push_back(t);
                if (beat < timer.prs.size())
                    prs.push_back(timer.prs[beat]);
                if (beat < timer.ratios.size())
                    ratios.push_back(timer.ratios[beat]);
            }
        }
        beat += blocked ? 0 : 1;
    }

    RhythmRow row;
    row.beats = letters;
    row.conducted = d.conducted.value_or(traits.conducted);
    row.atrial = traits.atrial;
    row.pr = d.pr > 0 ? d.pr : traits.pr;
    row.prs = prs;
    row.ectopicPr = traits.ectopicPr;
    row.retrogradeStart = d.retrograde.value_or(row.retrogradeStart);
    if (!ratios.empty()) {
        row.flutterConduction = ratios.front();
        row.flutterRatios = ratios;
    }
    if (d.atrialRate > 0) {
        row.independentCycle = 60.0 / d.atrialRate;
        row.independentStart = kAtrialPhase - d.start;
        while (row.independentStart > 0)
            row.independentStart -= row.independentCycle;
    }
    row.sinusMarchesOn = traits.sinusMarchesOn;
    row.tScale = traits.tScale;
    row.coarseAndFineF = d.coarseAndFineF;
    row.leadIn = false;
    return buildStripAt(row, peaks, d.seed);
}

} // namespace ecg
