#include "sweep/sweep_tables.h"

#include "common/case_count.h"
#include "common/check.h"

#include <array>
#include <cstddef>
#include <tuple>

namespace {

constexpr SoundCue kBeat{Cue::Beat, PlayMode::Sync};
constexpr SoundCue kFlatLine{Cue::FlatLine, PlayMode::Async};

template <std::size_t N>
constexpr std::array<BeatMark, N> beats(const int (&positions)[N], SoundCue cue = kBeat)
{
    std::array<BeatMark, N> marks{};
    for (std::size_t i = 0; i < N; ++i)
        marks[i] = {positions[i], cue};
    return marks;
}

// Marks every `step` twips from `first` to `last`, both included.
template <int First, int Last, int Step>
constexpr auto every(SoundCue cue)
{
    std::array<BeatMark, (Last - First) / Step + 1> marks{};
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = {First + static_cast<int>(i) * Step, cue};
    return marks;
}

template <std::size_t A, std::size_t B>
constexpr std::array<BeatMark, A + B> join(const std::array<BeatMark, A> &a, const std::array<BeatMark, B> &b)
{
    std::array<BeatMark, A + B> marks{};
    for (std::size_t i = 0; i < A; ++i)
        marks[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        marks[A + i] = b[i];
    return marks;
}

// Beat positions, in twips; each lies at a QRS complex of its strip.
constexpr auto kTitle = beats({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});
constexpr auto kCase1 = beats({200, 1200, 2200, 2700, 3200, 3700, 4200, 4700, 5100, 5500, 5900, 6400, 6900, 7900, 8900});
constexpr auto kCase1Sweep = beats({200, 1200, 2200, 2700, 3200, 3700, 4100, 4600, 5000, 5500, 5900, 6400, 6900, 7900, 8900});
constexpr auto kCase2 = beats({600, 1800, 3000, 4200, 5200, 6400, 7600, 8500, 9700});
constexpr auto kCase3 = beats({200, 1200, 2200, 3200, 4200, 5200, 6200, 7200, 8200, 9200});
constexpr auto kCase4 = beats({700, 1700, 2600, 3800, 4800, 6200, 7300, 8100, 8800});
constexpr auto kCase5 = beats({500, 1200, 2500, 3400, 4300, 5200, 6100, 6800, 8100, 9000});
constexpr auto kCase6 = beats({500, 1100, 2300, 3200, 4100, 4800, 5900, 6800, 7500, 8700, 9600});
constexpr auto kCase7 = beats({300, 1100, 2200, 3000, 4100, 4900, 6100, 6800, 8000, 8700});
constexpr auto kCase8 = beats({600, 1700, 2900, 4000, 5000, 6300, 7300, 8400, 9400});
constexpr auto kCase9 = beats({200, 900, 1600, 2300, 2800, 3300, 3800, 4300, 4800, 5300, 5800, 6300, 6800, 7300, 7800,
                               8300, 8800, 9300});
constexpr auto kCase10 = join(beats({300, 800, 1300, 1600, 2000, 2400, 2700, 3100, 3600, 3900, 4500, 4800, 5200, 5700,
                                     5900, 6400, 6700}),
                              every<6800, 10000, 200>(kBeat));
// Two complexes with a beep, then the flat-line alarm over the flat trace.
constexpr auto kCase11 = join(beats({100, 1000}), every<6800, 10000, 200>(kFlatLine));
constexpr auto kCase12 = beats({400, 1600, 2800, 5200, 6400, 7600, 8800});
constexpr auto kCase13 = beats({300, 1700, 3000, 4100, 5100, 6100, 7300, 8500});
constexpr auto kCase14 = beats({400, 1100, 1800, 2500, 3200, 3900, 4600, 5300, 6000, 6700, 7400, 8100, 8800, 9500});
constexpr auto kCase15 = beats({900, 3100, 5300, 7500, 9700});
constexpr auto kCase16 = beats({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});
constexpr auto kCase17 = beats({700, 1800, 2900, 3400, 4500, 5600, 6200, 7300, 8400, 9500});
constexpr auto kCase18 = beats({200, 2100, 4000, 5900, 7800});
constexpr auto kCase19 = beats({300, 1100, 2000, 2800, 3700, 4500, 5300, 6200, 7000, 7900, 8700, 9500});
constexpr auto kCase20 = beats({500, 1500, 2600, 3700, 4800, 5800, 6900, 8000, 9100});
constexpr auto kCase21 = beats({700, 1900, 4000, 5200, 7300, 8600});
constexpr auto kCase22 = beats({400, 2400, 4400, 6400, 8400});
constexpr auto kCase23 = beats({700, 3200, 5700, 8200});
constexpr auto kCase24 = beats({300, 1500, 2700, 3900, 5100, 6300, 7500, 8700});
constexpr auto kCase25 = beats({300, 1400, 2600, 3700, 4900, 6000, 7100, 8200, 9300});
constexpr auto kCase26 = beats({900, 3300, 5800, 8400});
constexpr auto kCase27 = beats({900, 2200, 3500, 4800, 6100, 7400, 8700, 10000});

constexpr UncoverTest Cover = UncoverTest::Cover;
constexpr UncoverTest Bar = UncoverTest::Bar;

// One row of limits; both phases test the same marks until an exception says otherwise.
constexpr SweepConfig row(int coverLimit, int barLimitUncover, int barLimitSweep, UncoverTest tests,
                          std::span<const BeatMark> marks)
{
    SweepConfig c;
    c.coverLimit = coverLimit;
    c.barLimitUncover = barLimitUncover;
    c.barLimitSweep = barLimitSweep;
    c.uncoverTests = tests;
    c.uncoverMarks = marks;
    c.sweepMarks = marks;
    return c;
}

// The title screen's demonstration: the bar is shown again at every tick and both start at the
// top of the window.
constexpr SweepConfig titleRow()
{
    SweepConfig c = row(9600, 9600, 9600, Bar, kTitle);
    c.showBarEachTick = true;
    c.coverTop = c.barTop = 0;
    return c;
}

constexpr SweepConfig kTitleRow = titleRow();

// The cases 1 … 27 in order.
constexpr std::array<SweepConfig, kCaseCount> caseRows()
{
    auto t = std::to_array<SweepConfig>({
        //  coverLimit, barLimitUncover, barLimitSweep, uncoverTests, marks
        row(9600, 9700, 9700, Cover, kCase1),
        row(10300, 10300, 10300, Bar, kCase2),
        row(10000, 10000, 10000, Bar, kCase3),
        row(9400, 10000, 9400, Cover, kCase4),
        row(9400, 9400, 9400, Bar, kCase5),
        row(10000, 10000, 10000, Bar, kCase6),
        row(9500, 9500, 9500, Bar, kCase7),
        row(9800, 9800, 9800, Bar, kCase8),
        row(10000, 10000, 10000, Bar, kCase9),
        row(10000, 10000, 10000, Bar, kCase10),
        row(19000, 19000, 19000, Bar, kCase11),
        row(9600, 9600, 9600, Bar, kCase12),
        row(9600, 9600, 9600, Bar, kCase13),
        row(9800, 9800, 9800, Bar, kCase14),
        row(11000, 11000, 11000, Bar, kCase15),
        row(9600, 9600, 9600, Bar, kCase16),
        row(9900, 9900, 9900, Bar, kCase17),
        row(9500, 9500, 9500, Bar, kCase18),
        row(10000, 10000, 10000, Bar, kCase19),
        row(9700, 9700, 10000, Bar, kCase20),
        row(10000, 10000, 10000, Bar, kCase21),
        row(10000, 10000, 10000, Bar, kCase22),
        row(10000, 10000, 10000, Bar, kCase23),
        row(9600, 9600, 9600, Bar, kCase24),
        row(10100, 10100, 10100, Bar, kCase25),
        row(19000, 19000, 19000, Bar, kCase26),
        row(10400, 10400, 10400, Cover, kCase27),
    });
    static_assert(std::tuple_size_v<decltype(t)> == kCaseCount, "one row for each case");
    auto at = [&t](int caseNumber) -> SweepConfig & { return t[static_cast<std::size_t>(caseNumber - 1)]; };

    // Exceptions to the defaults.
    at(1).sweepMarks = kCase1Sweep; // 4100, 4600, 5000 where phase 1 beeps at 4200, 4700, 5100
    at(10).startStopsMusic = false;
    for (int n : {1, 2, 4, 27})
        at(n).barClickHides = true;
    for (int n : {5, 11}) { // the strip's top 120 twips stay uncovered
        at(n).coverTop = at(n).barTop = 840;
        at(n).coverHeight = at(n).barHeight = 1455;
    }
    at(23).coverHeight = 1455; // the strip's bottom 150 twips stay uncovered; the bar keeps 1575
    return t;
}

constexpr std::array<SweepConfig, kCaseCount> kCaseRows = caseRows();

// Every mark is a multiple of 100, the marks of a list ascend, and none lies above
// the limit of the position it is tested against, so each sounds once per pass.
constexpr bool marksFit(std::span<const BeatMark> marks, int limit)
{
    int previous = -1;
    for (const BeatMark &m : marks) {
        if (m.position % 100 != 0 || m.position <= previous || m.position > limit)
            return false;
        previous = m.position;
    }
    return true;
}

constexpr bool fits(const SweepConfig &c)
{
    const int uncoverLimit = c.uncoverTests == UncoverTest::Cover ? c.coverLimit : c.barLimitUncover;
    return marksFit(c.uncoverMarks, uncoverLimit) && marksFit(c.sweepMarks, c.barLimitSweep);
}

constexpr bool rowsFit()
{
    if (!fits(kTitleRow))
        return false;
    for (const SweepConfig &c : kCaseRows) {
        if (!fits(c))
            return false;
    }
    return true;
}
static_assert(rowsFit());

} // namespace

const SweepConfig &caseSweep(int caseNumber)
{
    QUORVEL_CHECK(caseNumber >= 1 && caseNumber <= kCaseCount);
    return kCaseRows[static_cast<std::size_t>(caseNumber - 1)];
}

const SweepConfig &titleSweep() { return kTitleRow; }

std::vector<int> markPositions(std::span<const BeatMark> marks)
{
    std::vector<int> out;
    out.reserve(marks.size());
    for (const BeatMark &mark : marks)
        out.push_back(mark.position);
    return out;
}
