// The fresh strips' generator without pictures: the same seed draws the same strip and another
// seed another; a copied strip keeps its own pattern; the options of a question; the confusions
// table; and the reasons' texts, in the program's Chinese, each naming its rhythm as the textbooks
// do, each rhythm on a strip with its own rate, and the detail that decides.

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
            EXPECT_EQ(std::string::npos, title.find("病历"));
            // named as the textbooks name it; third-degree block adds its escape after the name
            const std::string named = " → " + std::string(fresh::reasonName(rhythm));
            EXPECT_TRUE(rhythm == ThirdDegreeAvBlock ? contains(reason.deciding, named.c_str()) : reason.deciding.ends_with(named))
                << reason.deciding;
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
                EXPECT_TRUE(contains(reason.deciding, "意识丧失、触不到大动脉搏动")) << reason.deciding;
            }
        }
    }
    EXPECT_EQ("三度房室传导阻滞", std::string(fresh::rhythmTitle(ThirdDegreeAvBlock)));
}

// Complete block's reason sets the two rates side by side, the atria's the faster, and names the
// escape by its width after the rhythm, as a note rather than a criterion.
TEST(FreshReasonText, SetsCompleteBlocksTwoRatesSideBySide)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const fresh::FreshStrip f = fresh::drawStrip(ThirdDegreeAvBlock, seed);
        const fresh::Reason reason = fresh::explain(f);
        EXPECT_TRUE(reason.deciding.starts_with("P波与QRS波完全无关（房室分离）")) << reason.deciding;
        EXPECT_TRUE(contains(reason.deciding, "次/分）快于心室率（")) << reason.deciding;
        // the deciding criterion's two quotes come last
        ASSERT_GE(reason.quoted.size(), 2u);
        const fresh::Quote &atria = reason.quoted[reason.quoted.size() - 2], &ventricles = reason.quoted.back();
        EXPECT_EQ(fresh::Quantity::AtrialRate, atria.quantity);
        EXPECT_EQ(fresh::Quantity::VentricularRate, ventricles.quantity);
        EXPECT_GE(atria.value, 1.3 * ventricles.value);
        const bool junctional = f.description().pattern == "J";
        EXPECT_TRUE(reason.deciding.ends_with(junctional ? "→ 三度房室传导阻滞（QRS波窄，为交界性逸搏心律）"
                                                         : "→ 三度房室传导阻滞（QRS波宽，为室性逸搏心律）"))
            << reason.deciding;
    }
}

std::string allOf(const fresh::Reason &reason)
{
    std::string all = reason.deciding;
    for (const std::string &f : reason.findings)
        all += "\n" + f;
    return all;
}

// The textbooks' terms in the reasons, whatever the case's title: the syndrome with 征, pulseless
// electrical activity by its name, a rhythm strip's normal as normal sinus rhythm, the blocks'
// types in full, asystole as ventricular standstill; and the heart rate of a sinus rhythm as 心率.
TEST(FreshReasonText, UsesTheTextbooksTerms)
{
    const std::pair<Rhythm, const char *> names[] = {
        {PreExcitation, "预激综合征"},
        {PulselessElectricalActivity, "无脉性电活动（PEA）"},
        {NormalSinusRhythm, "正常窦性心律"},
        {SecondDegreeAvBlockTypeI, "二度Ⅰ型房室传导阻滞"},
        {SecondDegreeAvBlockTypeII, "二度Ⅱ型房室传导阻滞"},
        {CardiacArrest, "心室停搏（心搏骤停）"},
        {MultifocalVentricularPrematureBeats, "多源性室性早搏"},
    };
    for (const auto &[rhythm, name] : names)
        EXPECT_EQ(name, std::string(fresh::reasonName(rhythm)));
    for (const Rhythm rhythm : allRhythms()) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const std::string all = allOf(fresh::explain(fresh::drawStrip(rhythm, seed)));
            for (const char *wrong : {"综合症", "无搏动心电", "正常心电图", "二度房室("})
                EXPECT_FALSE(contains(all, wrong)) << wrong << " in " << all;
        }
    }
    for (const Rhythm sinus : {NormalSinusRhythm, SinusTachycardia, SinusBradycardia, SinusArrhythmia, FirstDegreeAvBlock,
                               RightBundleBranchBlock, LeftBundleBranchBlock, PreExcitation}) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const fresh::Reason reason = fresh::explain(fresh::drawStrip(sinus, seed));
            EXPECT_TRUE(reason.findings.front().starts_with("心率")) << reason.findings.front();
            EXPECT_FALSE(contains(allOf(reason), "心室率")) << allOf(reason);
        }
    }
}

// Strips of two rhythms give each its own rate, never the strip's mean: the sinus rate and the
// run's apart; ventricular tachycardia's P waves march through unrelated, in no block's words; the
// sinus arrest's sinus rate and its pause apart.
TEST(FreshReasonText, GivesEachRhythmOnAStripItsOwnRate)
{
    const auto quotes = [](const fresh::Reason &r, fresh::Quantity q) {
        return std::count_if(r.quoted.begin(), r.quoted.end(), [&](const fresh::Quote &x) { return x.quantity == q; });
    };
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fresh::Reason run = fresh::explain(fresh::drawStrip(ParoxysmalAtrialTachycardia, seed));
        EXPECT_EQ(0, quotes(run, fresh::Quantity::VentricularRate)) << allOf(run);
        EXPECT_GE(quotes(run, fresh::Quantity::SinusRate), 1) << allOf(run);
        EXPECT_GE(quotes(run, fresh::Quantity::RunRate), 1) << allOf(run);
        EXPECT_TRUE(contains(run.deciding, "P′波")) << run.deciding;
        EXPECT_TRUE(contains(allOf(run), "T波的降支")) << allOf(run);

        const fresh::FreshStrip vtStrip = fresh::drawStrip(VentricularTachycardia, seed);
        const fresh::Reason vt = fresh::explain(vtStrip);
        EXPECT_EQ(0, quotes(vt, fresh::Quantity::VentricularRate)) << allOf(vt);
        EXPECT_GE(quotes(vt, fresh::Quantity::RunRate), 1) << allOf(vt);
        // the run's width, measured where its complexes' ends read plainly
        EXPECT_TRUE(quotes(vt, fresh::Quantity::EctopicQrs) >= 1 || contains(allOf(vt), "宽大畸形的QRS波（≥0.12秒）")) << allOf(vt);
        for (const char *block : {"未下传", "传导阻滞", "脱漏"})
            EXPECT_FALSE(contains(allOf(vt), block)) << allOf(vt);
        if (vtStrip.description().runRate > 0) {
            // sinus beats first: theirs named as the sinus beats'
            EXPECT_TRUE(contains(allOf(vt), "窦性搏动QRS波窄")) << allOf(vt);
            EXPECT_TRUE(contains(allOf(vt), "与QRS波无关（房室分离）")) << allOf(vt);
        }

        const fresh::Reason arrest = fresh::explain(fresh::drawStrip(SinusArrest, seed));
        EXPECT_EQ(0, quotes(arrest, fresh::Quantity::VentricularRate)) << allOf(arrest);
        EXPECT_EQ(1, quotes(arrest, fresh::Quantity::SinusRate)) << allOf(arrest);
    }
}

// The deciding detail: a block's conduction ratio as drawn (P waves to a group), flutter's ratio,
// the junctional beat's retrograde P′ where this strip shows it, the pause after premature beats.
TEST(FreshReasonText, DecidesWithTheStripsOwnDetail)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (const Rhythm block : {SecondDegreeAvBlockTypeI, SecondDegreeAvBlockTypeII}) {
            // groups of 3:2, of 4:3, or (type II) the two in turn, of which a strip may show one
            const fresh::FreshStrip f = fresh::drawStrip(block, seed);
            const std::string deciding = fresh::explain(f).deciding;
            const std::string_view pattern = f.description().pattern;
            const bool both = std::count(pattern.begin(), pattern.end(), 'p') == 2;
            const std::string ratio = "房室传导比例" + std::to_string(f.count()) + ":" + std::to_string(f.count() - 1);
            if (both)
                EXPECT_TRUE(contains(deciding, "房室传导比例3:2") || contains(deciding, "房室传导比例4:3")) << deciding;
            else
                EXPECT_TRUE(contains(deciding, (ratio + "）").c_str())) << ratio << " in " << deciding;
        }
        const fresh::Reason flutter = fresh::explain(fresh::drawStrip(AtrialFlutter, seed));
        EXPECT_TRUE(contains(flutter.deciding, "F波频率")) << flutter.deciding;
        EXPECT_TRUE(contains(flutter.deciding, "房室传导比例")) << flutter.deciding;

        const fresh::FreshStrip j = fresh::drawStrip(JunctionalPrematureBeats, seed);
        const fresh::Measured m = fresh::measure(j.rhythm(), fresh::buildStrip(j));
        ASSERT_TRUE(m.retrograde);
        const char *where[] = {"P′R<0.12秒", "埋于QRS波中未见", "RP′<0.20秒"};
        const fresh::Reason junctional = fresh::explain(j);
        EXPECT_TRUE(contains(junctional.deciding, where[*m.retrograde + 1])) << junctional.deciding;
        EXPECT_TRUE(contains(junctional.deciding, "代偿间歇完全")) << junctional.deciding;
        EXPECT_TRUE(contains(fresh::explain(fresh::drawStrip(VentricularPrematureBeats, seed)).deciding, "代偿间歇完全"));
    }
}

// Asystole: no QRS but the agonal complexes a strip may begin with, P waves where the atria go on,
// named as ventricular standstill, and the leads, the gain and a second lead checked before it is
// called one; pulseless electrical activity: only the missing pulse makes the organised rhythm so.
TEST(FreshReasonText, SendsAsystoleToTheLeadsAndPeaToThePulse)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const fresh::FreshStrip f = fresh::drawStrip(CardiacArrest, seed);
        const fresh::Measured m = fresh::measure(CardiacArrest, fresh::buildStrip(f));
        const fresh::Reason reason = fresh::explain(f);
        const std::string all = allOf(reason);
        for (const char *part : {"无QRS波", "心室停搏", "检查导联连接和增益", "两个导联上确认", "无大动脉搏动"})
            EXPECT_TRUE(contains(reason.deciding, part)) << part << " in " << reason.deciding;
        EXPECT_EQ(m.pWaves > 0, contains(all, "只见P波")) << all;
        EXPECT_EQ(m.beats > 0, contains(all, "濒死波")) << all;
        EXPECT_TRUE(reason.quoted.empty());

        const fresh::Reason pea = fresh::explain(fresh::drawStrip(PulselessElectricalActivity, seed));
        EXPECT_TRUE(contains(pea.deciding, "只有触不到脉搏才使这一有组织的心律成为无脉性电活动")) << pea.deciding;
    }
}

} // namespace
