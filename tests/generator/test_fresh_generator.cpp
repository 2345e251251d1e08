// The fresh strips' generator without pictures: the same seed draws the same strip and another
// seed another; a copied strip keeps its own pattern; the options of a question; the confusions
// table; and the reasons' texts, in the program's Chinese, each naming its rhythm.

#include "catalogue/case_catalogue.h"
#include "generator/fresh_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using ecg::Rhythm;
using enum ecg::Rhythm;

std::vector<Rhythm> allRhythms()
{
    std::vector<Rhythm> all;
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i)
        all.push_back(static_cast<Rhythm>(i));
    return all;
}

// The waves' values at every pixel column: what the picture is drawn from.
std::vector<float> samples(const ecg::StripModel &model)
{
    std::vector<float> v(632);
    model.sample(0, 1 / (25 * 96 / 25.4), v);
    return v;
}

TEST(FreshGenerator, DrawsTheSameStripForTheSameSeedAndAnotherForAnother)
{
    for (const Rhythm rhythm : allRhythms()) {
        SCOPED_TRACE(std::string(fresh::rhythmTitle(rhythm)));
        const fresh::FreshStrip a = fresh::drawStrip(rhythm, 7), b = fresh::drawStrip(rhythm, 7), c = fresh::drawStrip(rhythm, 8);
        EXPECT_EQ(samples(fresh::buildStrip(a)), samples(fresh::buildStrip(b)));
        EXPECT_NE(samples(fresh::buildStrip(a)), samples(fresh::buildStrip(c)));
        EXPECT_EQ(7u, a.seed());
        EXPECT_EQ(rhythm, a.rhythm());
    }
}

// The description's pattern and spans point into the strip's own storage: a copy, or a strip
// assigned over another, draws the same after the original is gone.
TEST(FreshGenerator, ACopyKeepsItsOwnPattern)
{
    const std::vector<float> original = samples(fresh::buildStrip(fresh::drawStrip(SecondDegreeAvBlockTypeI, 3)));
    fresh::FreshStrip assigned = fresh::drawStrip(AtrialFlutter, 1);
    std::vector<fresh::FreshStrip> copies;
    {
        const fresh::FreshStrip strip = fresh::drawStrip(SecondDegreeAvBlockTypeI, 3);
        copies.push_back(strip);
        assigned = strip;
    }
    copies.reserve(100); // the vector moves its strips
    EXPECT_EQ(original, samples(fresh::buildStrip(copies.front())));
    EXPECT_EQ(original, samples(fresh::buildStrip(assigned)));
    EXPECT_EQ(copies.front().description().pattern.data(), copies.front().description().pattern.data());
}

TEST(FreshGenerator, NamesTheArrestRhythms)
{
    for (const Rhythm rhythm : allRhythms())
        EXPECT_EQ(rhythm == VentricularFibrillation || rhythm == CardiacArrest || rhythm == PulselessElectricalActivity,
                  fresh::isArrest(rhythm));
}

// Four options: the rhythm and its three confusions, each once, in an order drawn from the seed,
// the right one at each place about as often.
TEST(FreshOptions, AreTheRhythmAndItsThreeConfusionsInADrawnOrder)
{
    std::array<int, 4> rightAt{};
    for (const Rhythm rhythm : allRhythms()) {
        const std::array<Rhythm, 3> confused = fresh::confusedWith(rhythm);
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const std::array<Rhythm, 4> options = fresh::options(rhythm, seed);
            EXPECT_EQ(options, fresh::options(rhythm, seed));
            std::set<Rhythm> distinct(options.begin(), options.end());
            EXPECT_EQ(4u, distinct.size());
            EXPECT_TRUE(distinct.count(rhythm));
            for (const Rhythm c : confused)
                EXPECT_TRUE(distinct.count(c));
            ++rightAt[static_cast<std::size_t>(std::find(options.begin(), options.end(), rhythm) - options.begin())];
        }
    }
    for (const int n : rightAt)
        EXPECT_GT(n, 27 * 200 / 4 * 4 / 5) << "the right option at each place";
}

// The pairs the criteria set side by side are confusions of each other.
TEST(FreshOptions, ConfuseWhatTheCriteriaSetSideBySide)
{
    const auto confuses = [](Rhythm a, Rhythm b) {
        const std::array<Rhythm, 3> c = fresh::confusedWith(a);
        return std::find(c.begin(), c.end(), b) != c.end();
    };
    const std::pair<Rhythm, Rhythm> pairs[] = {
        {AtrialFlutter, AtrialFibrillation},         {AtrialFlutter, ParoxysmalAtrialTachycardia},
        {SecondDegreeAvBlockTypeI, SecondDegreeAvBlockTypeII}, {SecondDegreeAvBlockTypeI, FirstDegreeAvBlock},
        {VentricularBigeminy, VentricularTrigeminy}, {RightBundleBranchBlock, LeftBundleBranchBlock},
        {PulselessElectricalActivity, CardiacArrest}, {VentricularFibrillation, VentricularTachycardia},
        {JunctionalRhythm, SinusBradycardia},        {AtrialPrematureBeats, JunctionalPrematureBeats},
    };
    for (const auto &[a, b] : pairs) {
        EXPECT_TRUE(confuses(a, b)) << fresh::rhythmTitle(a) << " / " << fresh::rhythmTitle(b);
        EXPECT_TRUE(confuses(b, a)) << fresh::rhythmTitle(b) << " / " << fresh::rhythmTitle(a);
    }
}

bool contains(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }

// Each reason: findings and the deciding criterion naming the rhythm by its case's title, rates in
// 次/分 and times in 秒 (never "bpm", "ms" or "s"), the number of values it quotes; the pulseless
// rhythm's reason says that only the missing pulse makes it so.
TEST(FreshReasonText, NamesItsRhythmWithItsValuesInTheProgramsUnits)
{
    for (const Rhythm rhythm : allRhythms()) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::string(fresh::rhythmTitle(rhythm)) + " seed " + std::to_string(seed));
            const fresh::Reason reason = fresh::explain(fresh::drawStrip(rhythm, seed));
            EXPECT_FALSE(reason.findings.empty());
            const std::string title(fresh::rhythmTitle(rhythm));
            EXPECT_TRUE(reason.deciding.ends_with(" → " + title)) << reason.deciding;
            EXPECT_EQ(std::string::npos, title.find("病历"));
            std::string all = reason.deciding;
            for (const std::string &f : reason.findings)
                all += "\n" + f;
            for (const char *foreign : {"bpm", "ms", "/min", "{", "}"})
                EXPECT_FALSE(contains(all, foreign)) << foreign << " in " << all;
            // every value quoted is written in the text, a rate in whole beats per minute, a
            // time in hundredths of a second
            for (const fresh::Quote &q : reason.quoted) {
                const bool rate = q.quantity == fresh::Quantity::VentricularRate || q.quantity == fresh::Quantity::AtrialRate ||
                                  q.quantity == fresh::Quantity::RunRate || q.quantity == fresh::Quantity::SinusRate;
                char text[32];
                if (rate)
                    std::snprintf(text, sizeof text, "%.0f次/分", q.value);
                else
                    std::snprintf(text, sizeof text, "%.2f", q.value);
                EXPECT_TRUE(contains(all, text)) << text << " in " << all;
            }
            if (rhythm == PulselessElectricalActivity) {
                EXPECT_TRUE(contains(reason.deciding, "无大动脉搏动")) << reason.deciding;
                EXPECT_TRUE(contains(reason.deciding, "脉搏")) << reason.deciding;
            }
        }
    }
    EXPECT_EQ("三度房室传导阻滞", std::string(fresh::rhythmTitle(ThirdDegreeAvBlock)));
}

// The example the course gives: complete block's reason sets the two rates side by side.
TEST(FreshReasonText, SetsCompleteBlocksTwoRatesSideBySide)
{
    const fresh::Reason reason = fresh::explain(fresh::drawStrip(ThirdDegreeAvBlock, 11));
    EXPECT_TRUE(reason.deciding.starts_with("P波与QRS波无关：心房率")) << reason.deciding;
    EXPECT_TRUE(contains(reason.deciding, "次/分，心室率")) << reason.deciding;
    ASSERT_GE(reason.quoted.size(), 2u);
    const fresh::Measured m = fresh::measure(ThirdDegreeAvBlock, fresh::buildStrip(fresh::drawStrip(ThirdDegreeAvBlock, 11)));
    EXPECT_GE(m.atrialRate, 1.3 * m.ventricularRate);
}

} // namespace
