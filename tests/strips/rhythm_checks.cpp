#include "rhythm_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

double spread(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()); }
double mean(const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The intervals between neighbouring visible P waves: the P-P cycle where no P wave is hidden
// between them.
std::vector<double> ppIntervals(const std::vector<Bump> &p)
{
    std::vector<double> pp;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (seconds(p[i + 1].apex - p[i].apex) < 1.2)
            pp.push_back(seconds(p[i + 1].apex - p[i].apex));
    return pp;
}

std::vector<Extreme> extremesOf(const TraceReader &trace, int from, int to)
{
    const double step = 1 / kPxPerMv;
    std::vector<Extreme> found;
    bool rising = true;
    int at = from, plateau = from;
    for (int x = from + 1; x <= to; ++x) {
        const double v = trace.level(x), last = trace.level(at);
        if (rising ? v >= last : v <= last) {
            plateau = v == last ? plateau : x;
            at = x;
        } else if (std::abs(v - last) >= step - 1e-9) {
            found.push_back({(plateau + at) / 2, last, plateau == from});
            rising = !rising;
            at = plateau = x;
        }
    }
    return found;
}

FWaves fWavesOf(const Strip &s)
{
    FWaves f;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i) {
        // after the T wave, which ends sooner the faster the rate
        const int from = s.beats[i].qrs.last + columns(0.34 * std::sqrt(s.rr(i)));
        const std::vector<Extreme> extremes = extremesOf(s.trace, from, s.beats[i + 1].qrs.first - columns(0.04));
        // the crests, each over the troughs found beside it
        int lastCrest = -1;
        for (std::size_t k = 0; k < extremes.size(); ++k) {
            const Extreme &e = extremes[k];
            const bool crest = (k > 0 && e.level > extremes[k - 1].level) ||
                               (k + 1 < extremes.size() && e.level > extremes[k + 1].level);
            if (!crest || e.cut)
                continue;
            double troughs = 0;
            int n = 0;
            for (const std::size_t j : {k - 1, k + 1})
                if (j < extremes.size() && !extremes[j].cut)
                    troughs += extremes[j].level, ++n;
            if (n == 0)
                continue;
            f.sizes.push_back(e.level - troughs / n);
            if (lastCrest >= 0)
                f.spacing.push_back(seconds(e.x - lastCrest));
            lastCrest = e.x;
        }
    }
    return f;
}

// The beats that end a group of a second-degree block: a pause follows them, longer than 1.3 of
// the shortest RR.
std::vector<std::size_t> groupEnds(const Strip &s)
{
    const std::vector<double> rr = s.rrs();
    const double shortest = *std::min_element(rr.begin(), rr.end());
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (rr[i] > 1.3 * shortest)
            ends.push_back(i);
    return ends;
}

void expectJunctionalP(const Strip &s, std::size_t i, bool pBeforeShows)
{
    const std::optional<Bump> p = s.pBefore(i);
    if (pBeforeShows) {
        ASSERT_TRUE(p) << "beat at column " << s.beats[i].qrs.peak;
    }
    if (p) {
        EXPECT_LT(p->height, 0) << "retrograde P' is inverted";
        EXPECT_LT(s.pr(i), 0.12);
    }
}

void expectQrsWidths(const Strip &s, const char *rule, bool perMark)
{
    ASSERT_FALSE(s.beats.empty());
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (s.cut(b))
            continue;
        char expected = rule[0];
        if (perMark) {
            ASSERT_GE(b.mark, 0);
            expected = rule[b.mark];
        } else if (expected == 'p') {
            if (i == 0 || i + 1 >= s.beats.size())
                continue;
            expected = s.rr(i - 1) < 0.85 * s.rr(i) ? 'w' : 'n';
        }
        const double width = s.qrsSeconds(b);
        if (expected == 'w')
            EXPECT_GE(width, 0.12) << "beat at column " << b.qrs.peak;
        else
            EXPECT_LT(width, 0.11) << "beat at column " << b.qrs.peak;
    }
}

void expectRegularRate(const Strip &s, double low, double high)
{
    const std::vector<double> rr = s.rrs();
    ASSERT_GE(rr.size(), 2u);
    const double rate = 60 / mean(rr);
    EXPECT_GE(rate, low);
    EXPECT_LE(rate, high);
    EXPECT_LE(spread(rr), 0.04) << "RR from " << *std::min_element(rr.begin(), rr.end()) << " to "
                                << *std::max_element(rr.begin(), rr.end());
}

void expectSinusConduction(const Strip &s)
{
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset < columns(0.25))
            continue; // its P wave may lie before the strip
        const std::optional<Bump> p = s.pBefore(i);
        ASSERT_TRUE(p) << "no P before the beat at column " << s.beats[i].qrs.peak;
        EXPECT_GT(p->height, 0);
        prs.push_back(s.pr(i));
    }
    ASSERT_FALSE(prs.empty());
    EXPECT_GE(*std::min_element(prs.begin(), prs.end()), 0.12);
    EXPECT_LE(*std::max_element(prs.begin(), prs.end()), 0.20);
    EXPECT_LE(spread(prs), 0.02);
}

void expectSinusArrhythmia(const Strip &s)
{
    EXPECT_GT(spread(s.rrs()), 0.12);
    const double rate = 60 / mean(s.rrs());
    EXPECT_GE(rate, 50);
    EXPECT_LE(rate, 100);
}

void expectSinusArrest(const Strip &s)
{
    const std::vector<double> rr = s.rrs();
    const double pause = *std::max_element(rr.begin(), rr.end());
    const double cycle = median(rr);
    EXPECT_GT(pause / cycle, 1.5);
    EXPECT_GT(std::abs(pause / cycle - std::round(pause / cycle)), 0.12)
        << "a pause of a whole number of cycles reads as sinoatrial block";
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        if (s.beats[i].onset > columns(0.25)) {
            EXPECT_TRUE(s.pBefore(i)) << "beat at column " << s.beats[i].qrs.peak;
        }
    }
}

void expectAtrialTachycardiaRun(const Strip &s, bool sinusOnBothSides)
{
    const std::vector<double> rr = s.rrs();
    // the run's cycles, after the coupling interval of its first beat
    std::vector<double> run;
    for (std::size_t i = 1; i < rr.size(); ++i)
        if (rr[i] < 0.45 && rr[i - 1] < 0.45)
            run.push_back(rr[i]);
    ASSERT_GE(run.size(), 3u);
    EXPECT_GE(60 / mean(run), 150);
    EXPECT_LE(60 / mean(run), 250);
    // regular to 0.02 s, read in whole columns: a run whose cycles are all one whole number of
    // pixels reads up to two columns (0.021 s) apart, each peak read to its column
    EXPECT_LE(spread(run), std::max(0.02, 2 / kPxPerSecond)) << "the run is regular";
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
    // The focus fires steadily, so every P′ falls on the same point of the T wave before it: within
    // the run the T–P′ waves look alike (a column's difference in the cycle must not make every
    // other one peaked).
    std::vector<double> tallest;
    for (std::size_t i = 3; i < s.beats.size(); ++i) {
        // after a T wave of the run's own cycle (the first ectopic beat's follows the coupling)
        if (rr[i - 3] >= 0.45 || rr[i - 2] >= 0.45 || rr[i - 1] >= 0.45)
            continue;
        double top = 0;
        for (int x = s.beats[i - 1].end; x < s.beats[i].onset; ++x)
            top = std::max(top, s.trace.level(x));
        tallest.push_back(top);
    }
    ASSERT_GE(tallest.size(), 3u);
    EXPECT_LE(spread(tallest), 0.06) << "mV between the tallest and the lowest T–P′ wave of the run";
    if (sinusOnBothSides) {
        EXPECT_GT(rr.front(), 0.6) << "sinus before the run";
        EXPECT_GT(rr.back(), 0.6) << "sinus after it";
    } else {
        EXPECT_TRUE(rr.front() > 0.6 || rr.back() > 0.6) << "sinus on one side of the run";
    }
}

void expectRunsFirstPPrime(const Strip &s, bool sinusOnBothSides)
{
    const std::vector<double> rr = s.rrs();
    int starts = 0;
    for (std::size_t j = 2; j < s.beats.size(); ++j) {
        if (!(rr[j - 1] < 0.45 && rr[j - 2] > 0.6))
            continue;
        ++starts;
        SCOPED_TRACE(testing::Message() << "the run starting at column " << s.beats[j].qrs.peak);
        std::vector<Extreme> turns = extremesOf(s.trace, s.beats[j - 1].end, s.beats[j].qrs.first - 1);
        ASSERT_GE(turns.size(), 3u) << "a crest, a dip and a crest on the T wave";
        if (turns.back().level < turns[turns.size() - 2].level)
            turns.pop_back(); // the drop into the QRS
        ASSERT_GE(turns.size(), 3u);
        const Extreme &pPrime = turns.back(), &dip = turns[turns.size() - 2], &tTop = turns[turns.size() - 3];
        EXPECT_GE(pPrime.level - dip.level, 1.5 / kPxPerMv) << "mV of notch";
        EXPECT_GE(dip.level, 0.05) << "mV: the P′ rises from the T, not from the baseline";
        EXPECT_GT(tTop.level, dip.level);
        EXPECT_GE(seconds(s.beats[j].onset - dip.x), 0.08) << "the P′ comes well before its QRS";
    }
    if (sinusOnBothSides) {
        EXPECT_GE(starts, 1);
    }
}

void expectAtrialPremature(const Strip &s)
{
    const std::vector<double> rr = s.rrs();
    const double cycle = median(rr);
    EXPECT_GE(60 / cycle, 60) << "on a sinus rhythm of 60 to 100";
    EXPECT_LE(60 / cycle, 100);
    int premature = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        if (rr[i - 1] > 0.85 * cycle)
            continue;
        ++premature;
        EXPECT_LT(s.qrsSeconds(s.beats[i]), 0.11);
        const std::optional<Bump> p = s.pBefore(i);
        ASSERT_TRUE(p) << "P' before the premature beat";
        // Upright, as an atrial P' mostly is in this lead: the last wave before the QRS dipping below
        // the baseline would read as a retrograde P' from the junction.
        EXPECT_GT(p->height, 0) << "P' before the beat at column " << s.beats[i].qrs.peak;
        EXPECT_LT(rr[i - 1] + rr[i], 2 * cycle - 0.04) << "the pause after it is not fully compensatory";
    }
    EXPECT_GE(premature, 1);
}

std::vector<double> flutterCycles(const Strip &s)
{
    // the troughs of the F waves, from the bottom of the trace, away from the QRS complexes
    auto nearQrs = [&](int x) {
        for (const Beat &b : s.beats)
            if (x >= b.qrs.first - 3 && x <= b.qrs.last + 3)
                return true;
        return false;
    };
    std::vector<int> troughs;
    for (int x = 6; x + 4 < s.trace.width(); ++x) {
        const int here = s.trace.column(x).bottom;
        if (!nearQrs(x) && here >= s.trace.column(x - 1).bottom && here > s.trace.column(x + 1).bottom &&
            here - s.trace.column(x - 6).bottom >= 4 && here - s.trace.column(x + 4).bottom >= 4)
            troughs.push_back(x);
    }
    // where the sawtooth runs into a QRS or a T wave a trough may not show: skip the double gaps
    std::vector<double> cycles;
    for (std::size_t k = 0; k + 1 < troughs.size(); ++k)
        if (seconds(troughs[k + 1] - troughs[k]) < 0.30)
            cycles.push_back(seconds(troughs[k + 1] - troughs[k]));
    return cycles;
}

void expectAtrialFlutter(const Strip &s)
{
    const std::vector<double> cycles = flutterCycles(s);
    ASSERT_GE(cycles.size(), 5u);
    const double cycle = mean(cycles);
    EXPECT_GE(60 / cycle, 250);
    EXPECT_LE(60 / cycle, 350);
    // a whole number of F waves to each beat, from two to four: 2:1 to 4:1 conduction
    for (const double rr : s.rrs()) {
        const double ratio = rr / cycle;
        EXPECT_NEAR(ratio, std::round(ratio), 0.3) << "RR " << rr;
        EXPECT_GE(std::round(ratio), 2);
        EXPECT_LE(std::round(ratio), 4);
    }
    int flat = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].qrs.last + 3; x < s.beats[i + 1].qrs.first - 3; ++x, ++between)
            flat += s.trace.column(x).bottom - s.trace.column(x).top <= 1 &&
                    s.trace.column(x - 1).top == s.trace.column(x).top && s.trace.column(x + 1).top == s.trace.column(x).top;
    EXPECT_LT(flat, between / 5) << "no isoelectric line between the F waves";
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
}

void expectAtrialFibrillation(const Strip &s)
{
    const std::vector<double> rr = s.rrs();
    EXPECT_GE(spread(rr), 0.20);
    int alike = 0;
    for (std::size_t i = 0; i + 1 < rr.size(); ++i)
        alike += std::abs(rr[i + 1] - rr[i]) < 0.03;
    EXPECT_LE(alike, 1) << "absolutely irregular";
    EXPECT_GE(60 / mean(rr), 60);
    EXPECT_LE(60 / mean(rr), 150);
    // no P: the trace just before each QRS averages out to the baseline (where the T wave before
    // it has ended)
    double level = 0;
    int n = 0;
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        if (s.rr(i - 1) >= 0.55)
            for (int x = s.beats[i].qrs.first - columns(0.22); x < s.beats[i].qrs.first - columns(0.07); ++x)
                level += s.trace.level(x), ++n;
    ASSERT_GT(n, 0);
    EXPECT_LT(std::abs(level / n), 0.05);
    // f waves: the trace between the beats rarely rests on the baseline
    int off = 0, between = 0;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        for (int x = s.beats[i].qrs.last + columns(0.40); x < s.beats[i + 1].qrs.first - columns(0.07); ++x, ++between)
            off += std::abs(s.trace.deflection(x)) > 1.5;
    EXPECT_GT(off, between / 3);
    for (const Beat &b : s.beats)
        EXPECT_TRUE(s.steeplyNarrow(b)) << "narrow QRS at column " << b.qrs.peak;
}

void expectFWaves(const Strip &s)
{
    const FWaves f = fWavesOf(s);
    ASSERT_GE(f.sizes.size(), 8u) << "f waves to be seen";
    // each gap one f-f cycle: a gap over 0.2 s spans two, a small wave between them not read
    std::vector<double> cycles = f.spacing;
    std::erase_if(cycles, [](double gap) { return gap > 0.2; });
    ASSERT_GE(cycles.size(), 4u);
    const double rate = 60 / median(cycles);
    EXPECT_GE(rate, 350);
    EXPECT_LE(rate, 600);
    EXPECT_GE(spread(cycles), 0.045) << "f waves evenly spaced, " << *std::min_element(cycles.begin(), cycles.end())
                                     << " to " << *std::max_element(cycles.begin(), cycles.end()) << " s apart";
    double variance = 0;
    for (const double size : f.sizes)
        variance += (size - mean(f.sizes)) * (size - mean(f.sizes)) / static_cast<double>(f.sizes.size());
    EXPECT_GE(std::sqrt(variance) / mean(f.sizes), 0.28) << "f waves of one size, about " << mean(f.sizes) << " mV";
    EXPECT_LE(*std::max_element(f.sizes.begin(), f.sizes.end()), 0.3) << "mV: fine f waves, not coarse ones";
}

void expectJunctionalPremature(const Strip &s, bool pBeforeShows, bool isCase)
{
    const double cycle = median(s.rrs());
    EXPECT_GE(60 / cycle, 60) << "on a sinus rhythm of 60 to 100";
    EXPECT_LE(60 / cycle, 100);
    int premature = 0;
    for (std::size_t i = 1; i < s.beats.size(); ++i) {
        if (s.rr(i - 1) > 0.75 * cycle)
            continue;
        ++premature;
        expectJunctionalP(s, i, pBeforeShows);
        // On the case, the P' resets the sinus node: its next P wave cannot come sooner than one
        // cycle after it.
        const std::optional<Bump> p = s.pBefore(i);
        if (isCase && p && i + 1 < s.beats.size()) {
            const std::optional<Bump> next = s.pBefore(i + 1);
            ASSERT_TRUE(next);
            EXPECT_GE(seconds(next->start - p->start), cycle - 0.02) << "P' at column " << p->start;
        }
    }
    EXPECT_GE(premature, isCase ? 2 : 1);
}

void expectJunctionalOwnRhythm(const Strip &s, bool pBeforeShows)
{
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.25))
            expectJunctionalP(s, i, pBeforeShows);
}

void expectVentricularPremature(const Strip &s, bool compensates)
{
    // the sinus cycle, from neighbouring narrow beats (none in bigeminy)
    std::vector<double> sinus;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (!s.wide(s.beats[i]) && !s.wide(s.beats[i + 1]))
            sinus.push_back(s.rr(i));
    int wide = 0;
    for (std::size_t i = 1; i + 1 < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (!s.wide(b))
            continue;
        ++wide;
        EXPECT_FALSE(s.pBefore(i)) << "no P before a ventricular beat";
        const std::vector<Bump> after = s.trace.bumps(b.end + 1, b.end + columns(0.40));
        ASSERT_FALSE(after.empty());
        EXPECT_LT(after.front().height * b.qrs.deflection, 0) << "T opposite to the QRS";
        if (compensates && !sinus.empty() && !s.wide(s.beats[i - 1]) && !s.wide(s.beats[i + 1])) {
            EXPECT_LT(s.rr(i - 1), 0.85 * median(sinus)) << "premature";
            EXPECT_NEAR(s.rr(i - 1) + s.rr(i), 2 * median(sinus), 0.04) << "fully compensatory pause";
        }
    }
    EXPECT_GE(wide, 1);
}

void expectGroupBeats(const Strip &s, int period)
{
    std::string widths;
    for (const Beat &b : s.beats)
        widths += s.cut(b) ? '?' : (s.wide(b) ? 'w' : 'n');
    const std::size_t first = widths.find('w');
    ASSERT_NE(first, std::string::npos);
    int wide = 0;
    for (std::size_t i = first % static_cast<std::size_t>(period); i < widths.size(); ++i) {
        if (widths[i] == '?')
            continue;
        const bool ventricular = (i - first) % static_cast<std::size_t>(period) == 0;
        EXPECT_EQ(ventricular ? 'w' : 'n', widths[i]) << "beat " << i << " of " << widths;
        wide += ventricular;
    }
    EXPECT_GE(wide, 3);
}

void expectMultifocal(const Strip &s, double couplingSpread)
{
    std::vector<double> deflections, couplings;
    for (std::size_t i = 1; i < s.beats.size(); ++i)
        if (s.wide(s.beats[i]) && s.beats[i].end < s.trace.width() - 1) {
            deflections.push_back(s.beats[i].qrs.deflection);
            couplings.push_back(s.rr(i - 1));
        }
    ASSERT_GE(deflections.size(), 2u);
    const auto [low, high] = std::minmax_element(deflections.begin(), deflections.end());
    EXPECT_LT(*low, 0) << "one focus points down";
    EXPECT_GT(*high, 0) << "another points up";
    EXPECT_GE(spread(couplings), couplingSpread) << "couplings that differ";
    // Foci that fire when they will fall into no fixed pattern: premature beats every second or
    // every third beat read as bigeminy or trigeminy (two alone, as their start).
    std::vector<std::size_t> wide;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (!s.cut(s.beats[i]) && s.wide(s.beats[i]))
            wide.push_back(i);
    std::set<std::size_t> apart;
    for (std::size_t k = 0; k + 1 < wide.size(); ++k)
        apart.insert(wide[k + 1] - wide[k]);
    if (wide.size() >= 3) {
        EXPECT_GE(apart.size(), 2u) << "a premature beat every " << *apart.begin() << " beats";
    } else {
        EXPECT_GT(*apart.begin(), 3u) << "two premature beats " << *apart.begin() << " beats apart";
    }
}

void expectVentricularTachycardia(const Strip &s, double low, double high, double sinusRate)
{
    std::vector<double> run;
    for (std::size_t i = 0; i + 1 < s.beats.size(); ++i)
        if (s.wide(s.beats[i]) && s.wide(s.beats[i + 1]))
            run.push_back(s.rr(i));
    ASSERT_GE(run.size(), 3u);
    EXPECT_GE(60 / mean(run), low);
    EXPECT_LE(60 / mean(run), high);
    // regular as the regular rhythms above (a sinus P wave that rides on a wide complex moves
    // the column of its broad peak)
    EXPECT_LE(spread(run), 0.04);
    // narrow sinus beats before the run, wide beats from its first to the strip's end
    std::size_t first = 0;
    while (first < s.beats.size() && !s.wide(s.beats[first]))
        ++first;
    for (std::size_t i = first; i < s.beats.size(); ++i) {
        if (!s.cut(s.beats[i])) {
            EXPECT_TRUE(s.wide(s.beats[i])) << "beat at column " << s.beats[i].qrs.peak;
        }
    }
    if (sinusRate > 0) {
        ASSERT_GE(first, 2u);
        EXPECT_NEAR(60 / s.rr(0), sinusRate, 10) << "the sinus beats before it";
    } else {
        EXPECT_EQ(first, 0u) << "the run fills the strip";
    }
}

void expectVentricularFibrillation(const Strip &s)
{
    const TraceReader &trace = s.trace;
    // each crest's height over the troughs beside it, and the crests' spacing
    std::vector<double> heights, gaps;
    int lastCrest = -1;
    for (int x = 2; x + 2 < trace.width(); ++x) {
        const int top = trace.column(x).top;
        if (top <= trace.column(x - 1).top && top < trace.column(x + 1).top && top <= trace.column(x - 2).top &&
            top < trace.column(x + 2).top) {
            int trough = top;
            for (int k = std::max(0, x - 10); k <= std::min(trace.width() - 1, x + 10); ++k)
                trough = std::max(trough, trace.column(k).bottom);
            heights.push_back(trough - top);
            if (lastCrest >= 0)
                gaps.push_back(seconds(x - lastCrest));
            lastCrest = x;
        }
    }
    ASSERT_GE(heights.size(), 20u);
    const auto [small, large] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GE(*large / *small, 2.0) << "waves of varying size";
    // (0.10 s is 9.45 columns: crests read to their columns show it as 9 at the least)
    EXPECT_GE(spread(gaps), 0.10 - 1 / kPxPerSecond) << "and varying spacing";
    int run = 0, longest = 0;
    for (int x = 1; x < trace.width(); ++x) {
        run = trace.column(x).top == trace.column(x - 1).top ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(seconds(longest), 0.08) << "no flat stretch";
}

void expectCardiacArrest(const Strip &s, std::size_t complexes, int flatFrom)
{
    ASSERT_EQ(s.beats.size(), complexes);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
    const int from = flatFrom > 0 ? flatFrom : (s.beats.empty() ? 0 : s.beats.back().end + columns(0.5));
    EXPECT_GE(seconds(s.trace.width() - from), 4.0) << "the flat line fills most of the strip";
    for (int x = from; x < s.trace.width(); ++x)
        ASSERT_LE(std::abs(s.trace.deflection(x)), 1.0) << "column " << x;
}

void expectPulseless(const Strip &s)
{
    EXPECT_LT(60 / mean(s.rrs()), 40);
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        EXPECT_FALSE(s.pBefore(i));
}

void expectFirstDegreeBlock(const Strip &s, double low, double high)
{
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.45)) {
            ASSERT_TRUE(s.pBefore(i)) << "beat at column " << s.beats[i].qrs.peak;
            EXPECT_GT(s.pBefore(i)->height, 0);
            prs.push_back(s.pr(i));
        }
    ASSERT_GE(prs.size(), 4u);
    EXPECT_GT(*std::min_element(prs.begin(), prs.end()), low);
    EXPECT_LE(*std::max_element(prs.begin(), prs.end()), high);
    EXPECT_LE(spread(prs), 0.02);
    EXPECT_EQ(s.pWaves().size(), s.beats.size()) << "no P wave without its QRS";
}

void expectTypeOneBlock(const Strip &s, bool atrialRateChecked)
{
    const std::vector<Bump> p = s.pWaves();
    const double pp = median(ppIntervals(p));
    if (atrialRateChecked) {
        EXPECT_GE(60 / pp, 60) << "atrial rate";
        EXPECT_LE(60 / pp, 100);
    }
    const std::vector<std::size_t> ends = groupEnds(s);
    int groups = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const std::size_t i = ends[k];
        if (i == 0 || s.beats[i - 1].onset < columns(0.45))
            continue; // the group's start lies before the strip
        ++groups;
        EXPECT_GT(s.pr(i), s.pr(i - 1) + 0.04) << "PR grows within the group";
        EXPECT_LT(s.pr(i + 1), s.pr(i) - 0.04) << "and starts short again after the pause";
        EXPECT_LT(s.rr(i), 2 * pp) << "the pause is shorter than two P-P cycles";
        // the P wave that was not conducted stands in the pause
        int blocked = 0;
        for (const Bump &w : p)
            blocked += w.start > s.beats[i].end + columns(0.2) && w.end < s.beats[i + 1].onset - columns(0.25);
        EXPECT_EQ(blocked, 1);
        // 3:2 to 5:4: two to four beats between one pause and the next
        if (k > 0) {
            EXPECT_GE(i - ends[k - 1], 2u);
            EXPECT_LE(i - ends[k - 1], 4u);
            for (std::size_t j = ends[k - 1] + 2; j <= i; ++j)
                EXPECT_GT(s.pr(j), s.pr(j - 1) + 0.03) << "beat at column " << s.beats[j].qrs.peak;
        }
    }
    EXPECT_GE(groups, 2);
}

void expectTypeTwoBlock(const Strip &s, bool runRequired)
{
    std::vector<double> prs;
    for (std::size_t i = 0; i < s.beats.size(); ++i)
        if (s.beats[i].onset > columns(0.45))
            prs.push_back(s.pr(i));
    EXPECT_LE(spread(prs), 0.02);
    const std::vector<Bump> p = s.pWaves();
    const std::vector<double> pp = ppIntervals(p);
    // within 0.04 s, read in whole columns: 0.04 s is 3.8 columns, the nearest reading above it 4
    // (0.042 s)
    EXPECT_LE(spread(pp), 4 / kPxPerSecond + 1e-9) << "the atria keep their rhythm";
    EXPECT_GE(60 / median(pp), 60) << "atrial rate";
    EXPECT_LE(60 / median(pp), 100);
    // P waves that no QRS follows within the PR, each alone: 2:1 to 4:3
    std::vector<int> dropped;
    for (const Bump &w : p) {
        bool conducted = false;
        for (const Beat &b : s.beats)
            conducted = conducted || (b.onset > w.start && seconds(b.onset - w.start) < 0.35);
        if (!conducted && w.end < s.trace.width() - columns(0.4))
            dropped.push_back(w.start);
    }
    ASSERT_GE(dropped.size(), 2u);
    int longestRun = 0;
    for (std::size_t k = 0; k + 1 < dropped.size(); ++k) {
        int between = 0;
        for (const Beat &b : s.beats)
            between += b.onset > dropped[k] && b.onset < dropped[k + 1];
        EXPECT_GE(between, 1);
        EXPECT_LE(between, 3);
        longestRun = std::max(longestRun, between);
    }
    // At 2:1 no two PRs in a row can be compared, so type II cannot be told from type I; a
    // question that offers both must show a constant PR over conducted beats in a row.
    if (runRequired) {
        EXPECT_GE(longestRun, 2) << "2:1 throughout";
    }
}

void expectThirdDegreeBlock(const Strip &s, double casePp)
{
    const std::vector<Bump> p = s.pWaves();
    ASSERT_GE(p.size(), 3u);
    // P waves that fall on a QRS or a T wave are not seen; those seen keep one cycle, each gap
    // between them a whole number of cycles
    std::vector<double> gaps;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        gaps.push_back(seconds(p[i + 1].apex - p[i].apex));
    // (each gap counted in cycles of the shortest, then held to the mean cycle over all of them: the
    // shortest alone, read a column off at each end, would carry that error into every multiple)
    const double shortest = *std::min_element(gaps.begin(), gaps.end());
    double total = 0, cycles = 0;
    for (const double gap : gaps)
        total += gap, cycles += std::round(gap / shortest);
    const double pp = total / cycles;
    for (const double gap : gaps) {
        const double k = std::round(gap / shortest);
        EXPECT_NEAR(gap, k * pp, 0.04) << "the atria keep their own rhythm";
    }
    if (casePp > 0) {
        EXPECT_NEAR(pp, casePp, 0.05);
    } else {
        EXPECT_GE(60 / pp, 60) << "atrial rate";
        EXPECT_LE(60 / pp, 100);
    }
    EXPECT_GT(60 / pp, 1.2 * 60 / mean(s.rrs())) << "the atria beat faster than the ventricles";
    // no fixed relation: the nearest P before each QRS lies at a different distance every time
    std::vector<double> distance;
    for (const Beat &b : s.beats) {
        double nearest = 10;
        for (const Bump &w : p)
            if (w.apex < b.onset)
                nearest = std::min(nearest, seconds(b.onset - w.apex));
        if (nearest < 10)
            distance.push_back(nearest);
    }
    EXPECT_GE(spread(distance), 0.15);
    // the escape: regular, and as slow as where it arises, narrow from the junction at 40 to 60,
    // wide from the ventricles at 20 to 40
    const std::vector<double> rr = s.rrs();
    ASSERT_GE(rr.size(), 2u);
    EXPECT_LE(spread(rr), 0.04);
    // (a P wave that runs into a narrow QRS lengthens its reading, not its steep strokes)
    const bool wide = std::all_of(s.beats.begin(), s.beats.end(),
                                  [&](const Beat &b) { return s.cut(b) || (s.wide(b) && !s.steeplyNarrow(b)); });
    const bool narrow = std::all_of(s.beats.begin(), s.beats.end(), [&](const Beat &b) { return s.steeplyNarrow(b); });
    ASSERT_TRUE(wide || narrow);
    EXPECT_GE(60 / mean(rr), wide ? 20 : 40);
    EXPECT_LE(60 / mean(rr), wide ? 40 : 60);
}

void expectRightBundleBranchBlock(const Strip &s)
{
    for (const Beat &b : s.beats) {
        if (s.cut(b))
            continue;
        EXPECT_LE(s.qrsSeconds(b), kWideQrsReading) << "beat at column " << b.qrs.peak;
        // two upright peaks, the later one taller, with a dip between: the M shape
        std::vector<double> peaks;
        for (int x = b.onset + 1; x < b.end; ++x)
            if (s.trace.level(x) > s.trace.level(x - 1) && s.trace.level(x) >= s.trace.level(x + 1) &&
                s.trace.level(x) > 0.15)
                peaks.push_back(s.trace.level(x));
        ASSERT_EQ(peaks.size(), 2u) << "beat at column " << b.qrs.peak;
        EXPECT_GT(peaks[1], peaks[0]) << "R' taller than r";
    }
}

void expectLeftBundleBranchBlock(const Strip &s)
{
    for (const Beat &b : s.beats) {
        if (s.cut(b) || b.end + columns(0.4) >= s.trace.width())
            continue; // the beat or its T wave cut by the strip's edge
        EXPECT_LT(b.qrs.deflection, -0.6 * kPxPerMv) << "deep S";
        EXPECT_LE(s.qrsSeconds(b), kWideQrsReading) << "beat at column " << b.qrs.peak;
        // broad and blunt: within 0.1 mV of its depth for 0.04 s, not a sharp V
        const double floor = b.qrs.deflection / kPxPerMv + 0.1;
        int atDepth = 0;
        for (int x = b.onset; x <= b.end; ++x)
            atDepth += s.trace.level(x) <= floor;
        // (0.04 s is 3.8 columns: a blunt S of that breadth covers three or four columns, as it
        // falls on them)
        EXPECT_GE(seconds(atDepth), 0.04 - 1 / kPxPerSecond) << "beat at column " << b.qrs.peak;
        const std::vector<Bump> after = s.trace.bumps(b.end + 1, b.end + columns(0.4));
        ASSERT_FALSE(after.empty());
        EXPECT_GT(after.front().height, 0) << "T opposite to the QRS";
    }
}

void expectPreExcitation(const Strip &s, const TraceReader &fine)
{
    int checked = 0;
    for (std::size_t i = 0; i < s.beats.size(); ++i) {
        const Beat &b = s.beats[i];
        if (b.end >= s.trace.width() - 1 || b.onset < columns(0.3))
            continue;
        // The P wave runs straight into the delta wave: the QRS starts at the dip between them.
        const std::vector<Bump> before = s.trace.bumps(b.qrs.first - columns(0.25), b.qrs.first);
        ASSERT_FALSE(before.empty());
        const int pStart = before.back().start;
        int pApex = pStart;
        while (s.trace.level(pApex + 1) >= s.trace.level(pApex))
            ++pApex;
        int deltaStart = pApex;
        for (int x = pApex; x < b.qrs.first; ++x)
            if (s.trace.level(x) < s.trace.level(deltaStart))
                deltaStart = x;
        EXPECT_LT(seconds(deltaStart - pStart), 0.12) << "short PR";
        EXPECT_GE(seconds(b.qrs.first - deltaStart), 0.03) << "a slow, slurred start: the delta wave";
        EXPECT_GT(s.trace.level(b.qrs.first - 1) - s.trace.level(deltaStart), 0.12) << "rising along it";
        EXPECT_GE(seconds(b.end - deltaStart), 0.11) << "wide QRS";
        // The delta wave is the slurred start of the R, not a hump of its own before it (which
        // reads as a notched P wave): from its start the trace climbs ever more steeply into the
        // R's stroke, nowhere levelling off on the way. Read at twice the resolution, where a
        // crest as short as the delta's own would show.
        int start = 2 * deltaStart - 3; // the dip between the P wave and the delta wave
        for (int x = start; x <= 2 * b.qrs.first; ++x)
            if (fine.level(x) <= fine.level(start))
                start = x;
        double steepest = 0; // mV a column
        for (int x = start + 1; x <= 2 * b.qrs.first; ++x) {
            const double rise = fine.level(x) - fine.level(x - 1);
            EXPECT_GE(rise, steepest / 2) << "the upstroke levels off at column " << x / 2.0 << ", before the R";
            steepest = std::max(steepest, rise);
        }
        ++checked;
    }
    EXPECT_GE(checked, 4);
}
