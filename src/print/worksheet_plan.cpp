/*
 * Plans a worksheet's strips deterministically, using a small splitmix64 generator. The generator
 * shuffles the chosen rhythms into rounds and gives each strip its own seed, so the seed, count
 * and case list fix the whole plan.
 */
#include "print/worksheet_plan.h"

#include "catalogue/case_catalogue.h"
#include "common/case_count.h"

#include <algorithm>
#include <random>
#include <utility>

namespace print {
namespace {

// splitmix64: the same numbers on every platform, unlike the standard library's distributions.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    std::size_t below(std::size_t n)
    {
        // Rejection sampling: limit is the largest multiple of n that is at most UINT64_MAX.
        // Values at or above it are drawn again, so x % n is unbiased. n must be at least 1.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t x = next();
        while (x >= limit)
            x = next();
        return static_cast<std::size_t>(x % n);
    }

private:
    std::uint64_t m_state;
};

} // namespace

std::vector<WorksheetStrip> planWorksheet(std::uint64_t seed, int count, const std::vector<int> &caseNumbers)
{
    std::vector<ecg::Rhythm> rhythms;
    // Duplicates are kept: a case listed twice, or two cases with one rhythm, make that rhythm
    // appear twice in each round.
    if (caseNumbers.empty())
        for (const CaseRecord &record : caseCatalogue())
            rhythms.push_back(record.trace.rhythm);
    else
        for (int n : caseNumbers)
            rhythms.push_back(caseRecord(n).trace.rhythm);

    Numbers numbers(seed);
    std::vector<WorksheetStrip> strips;
    std::vector<ecg::Rhythm> round;
    while (static_cast<int>(strips.size()) < count) {
        if (round.empty()) {
            round = rhythms;
            // Fisher–Yates shuffle from the back.
            for (std::size_t i = round.size(); i > 1; --i)
                std::swap(round[i - 1], round[numbers.below(i)]);
            // a round begins with another rhythm than the last one ended with
            if (round.size() > 1 && !strips.empty() && round.front() == strips.back().rhythm)
                std::swap(round.front(), round[1 + numbers.below(round.size() - 1)]);
            std::reverse(round.begin(), round.end()); // taken from the back
        }
        // Each strip's seed is the next raw number, drawn between the shuffles, so a different
        // case list changes the strip seeds as well. A count of zero or less yields no strips.
        strips.push_back({round.back(), numbers.next()});
        round.pop_back();
    }
    return strips;
}

std::uint64_t randomWorksheetSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace print
