#include "generator/fresh_strip.h"

#include "catalogue/case_catalogue.h"
#include "common/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace fresh {

using enum ecg::Rhythm;

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double meanOf(const std::vector<double> &v)
{
    double sum = 0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

bool onStrip(double t) { return t >= 0 && t <= kStripSeconds; }

// Whether a complex's width reads plainly: the trace leaves the baseline at its start and comes
// back to it, for a moment, just after its end. Where f or F waves run on into the QRS, or a wide complex straight
// into its ST segment and T wave, a reader sees the complex wide or narrow but cannot put calipers
// on its end.
bool endsPlainly(const ecg::StripModel &model, const ecg::BeatInfo &b)
{
    constexpr double kNear = 0.012; // mV: the trace's ink back on the baseline
    constexpr double kColumn = 25.4 / 96 / 25; // s: a pixel column at 25 mm/s
    const double base = model.value(b.qrsOnset);
    const auto flat = [&](double t) {
        for (double u = t; u <= t + 2 * kColumn; u += kColumn / 4)
            if (std::abs(model.value(u) - base) > kNear)
                return false;
        return true;
    };
    // and it leaves the baseline plainly: no P or T wave running on into its start
    if (!flat(b.qrsOnset - 2 * kColumn - 0.006))
        return false;
    for (double t = b.qrsEnd - 0.015; t <= b.qrsEnd + 0.01; t += 0.002)
        if (flat(t))
            return true;
    return false;
}

// Where a P wave visibly leaves the baseline: its smooth start lies within the trace's own width
// for the first hundredths of a second, and a reader's calipers start where it has risen by about
// a pixel.
double visibleOnset(const ecg::StripModel &model, const ecg::AtrialInfo &a)
{
    constexpr double kVisible = 0.025; // mV: about a pixel at 10 mm/mV
    const double base = model.value(a.onset);
    for (double t = a.onset; t < a.apex; t += 0.002)
        if (std::abs(model.value(t) - base) >= kVisible)
            return t;
    return a.onset;
}
bool isEctopic(char kind) { return kind == 'A' || kind == 'J' || kind == 'V' || kind == 'W' || kind == 'U'; }

// Each rhythm's name as the textbooks write it and its deciding criterion, in order of the rhythms.
// A {name} is a measured value, written with its unit: {vr} ventricular rate (the heart rate of a
// sinus rhythm), {ar} atrial rate, {run} the run's rate, {sr} the sinus rate (per minute); {pr},
// {prS}, {prL} the PR (constant, shortest, longest), {qrs} the own QRS, {eqrs} the ectopic QRS,
// {pause}, {cycle}, {ppS}, {ppL}, {rrS}, {rrL} (seconds); {eqrs?} the ectopic width where its end
// reads plainly on the paper (else "≥0.12秒"). {ratio} is a block's conduction (3:2),
// {pause?} the pause after premature beats (完全, 不完全), and {where} a finding of the table below
// chosen by what the strip shows (the retrograde P′, the P waves through a ventricular rhythm, the
// escape's width). The rhythm's name follows the arrow.
struct Criterion {
    ecg::Rhythm rhythm;
    std::string_view name;
    std::string_view deciding;
};
constexpr auto kDeciding = std::to_array<Criterion>({
    {ParoxysmalAtrialTachycardia, "阵发性房性心动过速",
     "窦性心律中突然出现连续3个以上提前的P′波，其后为窄QRS波，频率{run}次/分，节律规整，突发突止"},
    {AtrialPrematureBeats, "房性早搏", "提前出现的P′波，形态与窦性P波不同，其后QRS波窄，代偿间歇{pause?}"},
    {AtrialFlutter, "心房扑动", "无P波，代之以锯齿状F波，F波频率{ar}次/分，F波之间无等电位线，房室传导比例{ratio}"},
    {AtrialFibrillation, "心房颤动", "无P波，代之以f波，RR间期绝对不规整（{rrS}～{rrL}秒）"},
    {VentricularPrematureBeats, "室性早搏",
     "提前出现宽大畸形的QRS波（{eqrs?}），其前无P波，T波与主波方向相反，代偿间歇{pause?}"},
    {MultifocalVentricularPrematureBeats, "多源性室性早搏",
     "提前出现的宽大畸形QRS波形态不一、联律间期不等，无固定规律"},
    {VentricularBigeminy, "室性早搏二联律", "每个窦性搏动后跟随一个室性早搏，二者交替出现"},
    {VentricularTrigeminy, "室性早搏三联律", "每两个窦性搏动后跟随一个室性早搏，规律出现"},
    {VentricularTachycardia, "室性心动过速",
     "连续3个以上宽大畸形的QRS波（{eqrs?}），频率{run}次/分，节律基本规整，{where}"},
    {VentricularFibrillation, "心室颤动", "无P波、QRS波和T波，代之以大小不等、形态不一、极不规则的颤动波"},
    {CardiacArrest, "心室停搏（心搏骤停）",
     "{where}，患者意识丧失、无大动脉搏动。须检查导联连接和增益，并在两个导联上确认，排除细颤"},
    {SinusArrest, "窦性停搏", "窦性心律中出现{pause}秒的长间歇，其中无P波，且不是PP间期（{cycle}秒）的整倍数"},
    {SinusArrhythmia, "窦性心律不齐", "窦性P波，PP间期在{ppS}～{ppL}秒之间变化，相差超过0.12秒"},
    {SinusTachycardia, "窦性心动过速", "窦性P波，PR间期正常（{pr}秒），心率{vr}次/分，超过100次/分"},
    {SinusBradycardia, "窦性心动过缓", "窦性P波，PR间期正常（{pr}秒），心率{vr}次/分，低于60次/分"},
    {NormalSinusRhythm, "正常窦性心律", "窦性P波，PR间期{pr}秒，QRS波窄，心率{vr}次/分，在60～100次/分之间"},
    {JunctionalPrematureBeats, "交界性早搏",
     "提前出现的窄QRS波，其前无提前的窦性P波；本条图{where}，代偿间歇{pause?}"},
    {JunctionalRhythm, "交界性心律", "QRS波窄，心率{vr}次/分，在40～60次/分之间，无窦性P波；{where}"},
    {JunctionalTachycardia, "交界性心动过速", "QRS波窄，心率{vr}次/分，在70～130次/分之间，无窦性P波；{where}"},
    {FirstDegreeAvBlock, "一度房室传导阻滞", "每个P波后都有QRS波，PR间期固定延长至{pr}秒，超过0.20秒"},
    {SecondDegreeAvBlockTypeI, "二度Ⅰ型房室传导阻滞",
     "P波规律出现，PR间期逐搏延长（{prS}秒→{prL}秒），直至一个P波后脱漏QRS波，脱漏后PR间期恢复最短，"
     "周而复始（文氏现象，房室传导比例{ratio}）"},
    {SecondDegreeAvBlockTypeII, "二度Ⅱ型房室传导阻滞",
     "P波规律出现，下传的PR间期固定（{pr}秒），部分P波突然不能下传、其后无QRS波（房室传导比例{ratio}），"
     "长RR间期（{pause}秒）为PP间期的2倍"},
    {ThirdDegreeAvBlock, "三度房室传导阻滞",
     "P波与QRS波完全无关（房室分离），PP间期与RR间期各自规整，心房率（{ar}次/分）快于心室率（{vr}次/分）"},
    {RightBundleBranchBlock, "右束支传导阻滞", "QRS波增宽至{qrs}秒，V1导联呈rsR′型（M形），T波倒置（继发性ST-T改变）"},
    {LeftBundleBranchBlock, "左束支传导阻滞",
     "QRS波增宽至{qrs}秒，V1导联QRS波呈rS型，S波宽而深，ST-T与主波方向相反（继发性ST-T改变）"},
    {PulselessElectricalActivity, "无脉性电活动（PEA）",
     "心电图上有规律的电活动（{where}，{vr}次/分），但患者意识丧失、触不到大动脉搏动。单凭心电图不能诊断，"
     "只有触不到脉搏才使这一有组织的心律成为无脉性电活动"},
    {PreExcitation, "预激综合征", "PR间期缩短（{pr}秒，<0.12秒），QRS波起始部有δ波，QRS波增宽（{qrs}秒），继发性ST-T改变"},
});
static_assert(std::tuple_size_v<decltype(kDeciding)> == ecg::kRhythmCount, "one criterion for each rhythm");

// The findings, each a template as above, chosen by what the strip shows.
enum class Finding {
    HeartRate, HeartRatePp, RrIrregular, VentricularRate, VentricularRateIrregular,
    SinusBase, SinusArrestBase, Run, RunPPrime, VtSinusBeats, VtSinusBeatsNoRate, VtRun, VtRunThroughout,
    VtDissociation, VtNoP, Fibrillation, AgonalNone, AgonalOne, AgonalTwo, StandstillP,
    FlutterWaves, FlutterRatio, FlutterRatioVarying, FibrillationWaves, AtrialRegular, AtrialPerBeat,
    NoP, RetroBefore, RetroHidden, RetroAfter, PrFixed, PrLengthens, PrUnrelated, QrsNarrow, QrsWide,
    QrsNarrowOnly, QrsWideOnly, EctopicWide, EctopicWideOnly, EctopicNarrow, Dissociation, Blocked, BlockedVarying, EveryPConducted, Infrahisian, Compensatory,
    NotCompensatory,
    // {where} of the deciding criteria
    WhereBefore, WhereHidden, WhereAfter, WhereVtDissociation, WhereVtNoP, WhereNone, WhereP, WhereAgonal,
    WhereWide, WhereOrganised,
};
constexpr auto kFindings = std::to_array<std::pair<Finding, std::string_view>>({
    {Finding::HeartRate, "心率{vr}次/分，RR间期规整"},
    {Finding::HeartRatePp, "心率{vr}次/分，PP间期不规整（{ppS}～{ppL}秒）"},
    {Finding::RrIrregular, "RR间期不规整（{rrS}～{rrL}秒）"},
    {Finding::VentricularRate, "心室率{vr}次/分，RR间期规整"},
    {Finding::VentricularRateIrregular, "心室率{vr}次/分，RR间期不规整（{rrS}～{rrL}秒）"},
    {Finding::SinusBase, "基本心律为窦性心律，心率{sr}次/分"},
    {Finding::SinusArrestBase, "基本心律为窦性心律，PP间期{cycle}秒，心率{sr}次/分；出现一次{pause}秒的长间歇，其中无P波"},
    {Finding::Run, "突然出现一阵{n}个连续快速的搏动，心室率{run}次/分，RR间期规整，QRS波窄，突发突止"},
    {Finding::RunPPrime, "第一个P′波重叠在前一窦性T波的降支上（T波切迹），其后的P′波与T波重叠"},
    {Finding::VtSinusBeats, "前{n}个为窦性搏动，心率{sr}次/分，PR间期{pr}秒，窦性搏动QRS波窄，{qrs}秒"},
    {Finding::VtSinusBeatsNoRate, "前{n}个为窦性搏动，PR间期{pr}秒，窦性搏动QRS波窄，{qrs}秒"},
    {Finding::VtRun, "随后为连续宽大畸形的QRS波（{eqrs?}），心室率{run}次/分，RR间期规整，T波与主波方向相反"},
    {Finding::VtRunThroughout, "连续宽大畸形的QRS波（{eqrs?}），心室率{run}次/分，RR间期规整，T波与主波方向相反"},
    {Finding::VtDissociation, "宽QRS波之间可见窦性P波按自己的频率出现，与QRS波无关（房室分离）"},
    {Finding::VtNoP, "宽QRS波前无相关的P波"},
    {Finding::Fibrillation, "无正常QRS波和T波，只见快速、大小不等的颤动波"},
    {Finding::AgonalNone, "无QRS波，基线近乎平直，只有轻微漂移"},
    {Finding::AgonalOne, "只有起始1个宽大畸形的濒死波，其后无QRS波，基线近乎平直"},
    {Finding::AgonalTwo, "只有起始2个宽大畸形的濒死波，其后无QRS波，基线近乎平直"},
    {Finding::StandstillP, "只见P波，其后均无QRS波（心房仍有电活动，心室停搏）"},
    {Finding::FlutterWaves, "无P波，代之以锯齿状F波，F波频率{ar}次/分，F波之间无等电位线"},
    {Finding::FlutterRatio, "房室传导比例为{ratio}（每{n}个F波下传1个QRS波）"},
    {Finding::FlutterRatioVarying, "房室传导比例不等（{ratio}）"},
    {Finding::FibrillationWaves, "无P波，代之以大小、形态、间隔不一的f波（f波频率350～600次/分）"},
    {Finding::AtrialRegular, "P波规律出现，心房率{ar}次/分"},
    {Finding::AtrialPerBeat, "窦性P波，每个QRS波前都有一个"},
    {Finding::NoP, "无P波"},
    {Finding::RetroBefore, "QRS波前有倒置的逆行P′波（P′R间期短于0.12秒）"},
    {Finding::RetroHidden, "看不到P波：逆行P′波埋于QRS波中"},
    {Finding::RetroAfter, "QRS波后有倒置的逆行P′波（RP′间期短于0.20秒）"},
    {Finding::PrFixed, "PR间期固定，{pr}秒"},
    {Finding::PrLengthens, "PR间期逐搏延长：{prS}秒→{prL}秒"},
    {Finding::PrUnrelated, "PR间期不固定：P波与QRS波各按自己的频率出现"},
    {Finding::QrsNarrow, "QRS波窄，{qrs}秒"},
    {Finding::QrsWide, "QRS波宽，{qrs}秒"},
    {Finding::QrsNarrowOnly, "QRS波窄"},
    {Finding::QrsWideOnly, "QRS波宽"},
    {Finding::EctopicWide, "异位搏动QRS波宽大畸形，{eqrs}秒"},
    {Finding::EctopicWideOnly, "异位搏动QRS波宽大畸形（≥0.12秒）"},
    {Finding::EctopicNarrow, "异位搏动QRS波窄，{eqrs}秒"},
    {Finding::Dissociation, "P波与QRS波无关（房室分离）"},
    {Finding::Blocked, "每{n}个P波中有1个不能下传，其后无QRS波"},
    {Finding::BlockedVarying, "每组最后一个P波不能下传，其后无QRS波"},
    {Finding::EveryPConducted, "每个P波后都有QRS波"},
    {Finding::Infrahisian, "QRS波增宽，提示阻滞多在希氏束以下，易进展为三度阻滞"},
    {Finding::Compensatory, "代偿间歇完全（早搏前后的窦性搏动相距两个窦性周期）"},
    {Finding::NotCompensatory, "代偿间歇不完全（早搏前后的窦性搏动相距不到两个窦性周期）"},
    {Finding::WhereBefore, "逆行P′波在QRS波前，P′R<0.12秒"},
    {Finding::WhereHidden, "逆行P′波埋于QRS波中未见（若可见：P′R<0.12秒或RP′<0.20秒）"},
    {Finding::WhereAfter, "逆行P′波在QRS波后，RP′<0.20秒"},
    {Finding::WhereVtDissociation, "P波与QRS波无关（房室分离）"},
    {Finding::WhereVtNoP, "其前无相关P波"},
    {Finding::WhereNone, "无QRS波，基线近乎平直（心室停搏）"},
    {Finding::WhereP, "只有P波、无QRS波，基线近乎平直（心室停搏）"},
    {Finding::WhereAgonal, "除起始的濒死波外，其后无QRS波，基线近乎平直（心室停搏）"},
    {Finding::WhereWide, "宽大畸形QRS波"},
    {Finding::WhereOrganised, "QRS波"},
});

constexpr bool findingsInOrder()
{
    for (std::size_t i = 0; i < kFindings.size(); ++i)
        if (kFindings[i].first != static_cast<Finding>(i))
            return false;
    return true;
}
static_assert(findingsInOrder(), "the findings in the order of their names");

constexpr bool inRhythmOrder()
{
    for (std::size_t i = 0; i < kDeciding.size(); ++i)
        if (kDeciding[i].rhythm != static_cast<ecg::Rhythm>(i))
            return false;
    return true;
}
static_assert(inRhythmOrder(), "the criteria in the order of the rhythms");

// Writes a template, each {name} as its measured value, and lists what it quoted.
class Writer {
public:
    Writer(const Measured &m, std::vector<Quote> &quoted) : m_m(m), m_quoted(quoted) {}

    // What {n}, {ratio}, {pause?} and {where} stand for on this strip.
    int n = 0;
    std::string ratio;
    bool compensatory = true;
    Finding where = Finding::WhereNone;

    std::string operator()(Finding f) { return (*this)(kFindings[static_cast<std::size_t>(f)].second); }

    std::string operator()(std::string_view text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != '{') {
                out.push_back(text[i++]);
                continue;
            }
            const std::size_t close = text.find('}', i);
            QUORVEL_CHECK(close != std::string_view::npos);
            out += value(text.substr(i + 1, close - i - 1));
            i = close + 1;
        }
        return out;
    }

private:
    std::string rate(Quantity q, double perMinute)
    {
        const long rounded = std::lround(perMinute);
        m_quoted.push_back({q, static_cast<double>(rounded)});
        return std::to_string(rounded);
    }
    std::string seconds(Quantity q, double s)
    {
        const double rounded = std::round(s * 100) / 100;
        m_quoted.push_back({q, rounded});
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", rounded);
        return text;
    }
    std::string value(std::string_view name)
    {
        using enum Quantity;
        if (name == "vr") return rate(VentricularRate, m_m.ventricularRate);
        if (name == "ar") return rate(AtrialRate, m_m.atrialRate);
        if (name == "run") return rate(RunRate, m_m.runRate);
        if (name == "sr") return rate(SinusRate, m_m.sinusRate);
        if (name == "pr") return seconds(Pr, m_m.prShortest);
        if (name == "prS") return seconds(PrShortest, m_m.prShortest);
        if (name == "prL") return seconds(PrLongest, m_m.prLongest);
        if (name == "qrs") return seconds(Qrs, m_m.qrs);
        if (name == "eqrs") return seconds(EctopicQrs, m_m.ectopicQrs);
        // the ectopic width where its end reads plainly, else what a reader sees
        if (name == "eqrs?") return m_m.ectopicQrsReadable ? seconds(EctopicQrs, m_m.ectopicQrs) + "秒" : "≥0.12秒";
        if (name == "pause") return seconds(Pause, m_m.pause);
        if (name == "cycle") return seconds(Cycle, m_m.cycle);
        if (name == "ppS") return seconds(PpShortest, m_m.ppShortest);
        if (name == "ppL") return seconds(PpLongest, m_m.ppLongest);
        if (name == "rrS") return seconds(RrShortest, m_m.rrShortest);
        if (name == "rrL") return seconds(RrLongest, m_m.rrLongest);
        if (name == "n") return std::to_string(n);
        if (name == "ratio") return ratio;
        if (name == "pause?") return compensatory ? "完全" : "不完全";
        if (name == "where") return (*this)(where);
        QUORVEL_CHECK(false);
        return {};
    }

    const Measured &m_m;
    std::vector<Quote> &m_quoted;
};

} // namespace

std::string_view rhythmTitle(ecg::Rhythm rhythm)
{
    // "病历23   三度房室传导阻滞": what follows the case's number and its blanks.
    const std::string_view title = caseTeaching(rhythm).title;
    std::size_t at = title.find(' ');
    QUORVEL_CHECK(at != std::string_view::npos);
    while (at < title.size() && title[at] == ' ')
        ++at;
    return title.substr(at);
}

Measured measure(ecg::Rhythm rhythm, const ecg::StripModel &model)
{
    Measured m;
    std::vector<const ecg::BeatInfo *> beats;
    for (const ecg::BeatInfo &b : model.beats)
        if (b.hasComplex && onStrip(b.peak))
            beats.push_back(&b);
    m.beats = static_cast<int>(beats.size());

    // the own beat: the rhythm's, where the strip shows it; else the most common
    char own = ecg::rhythmTraits(rhythm).ownBeat.front();
    if (std::none_of(beats.begin(), beats.end(), [&](const ecg::BeatInfo *b) { return b->kind == own; })) {
        std::map<char, int> kinds;
        for (const ecg::BeatInfo *b : beats)
            ++kinds[b->kind];
        int most = 0;
        for (const auto &[kind, n] : kinds)
            if (n > most)
                own = kind, most = n;
    }

    std::vector<double> rr, run, ownWidths, ectopicWidths;
    int ownReadable = 0, ectopicReadable = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const ecg::BeatInfo &b = *beats[i];
        const bool ectopic = b.kind != own && isEctopic(b.kind);
        (ectopic ? ectopicWidths : ownWidths).push_back(b.qrsEnd - b.qrsOnset);
        (ectopic ? ectopicReadable : ownReadable) += endsPlainly(model, b);
        m.ectopic += ectopic;
        if (i > 0) {
            rr.push_back(b.peak - beats[i - 1]->peak);
            if (b.kind == beats[i - 1]->kind && (ectopic || (own != 'N' && isEctopic(own))))
                run.push_back(rr.back());
        }
    }
    if (!rr.empty()) {
        m.ventricularRate = 60 / meanOf(rr);
        m.rrShortest = *std::min_element(rr.begin(), rr.end());
        m.rrLongest = *std::max_element(rr.begin(), rr.end());
        m.regular = m.rrLongest - m.rrShortest <= 0.08;
        m.cycle = median(rr);
        m.pause = m.rrLongest;
    }
    if (!run.empty())
        m.runRate = 60 / meanOf(run);
    m.qrs = median(ownWidths);
    m.wide = m.qrs >= 0.12;
    m.ectopicQrs = isEctopic(own) && ectopicWidths.empty() ? m.qrs : median(ectopicWidths);
    m.qrsReadable = ownReadable == static_cast<int>(ownWidths.size());
    m.ectopicQrsReadable = ectopicWidths.empty() ? m.qrsReadable : ectopicReadable == static_cast<int>(ectopicWidths.size());

    // the sinus cycle around ectopic beats: from one sinus beat to the next; across a ventricular
    // or junctional beat (which leaves the sinus node alone) two cycles
    if (own == 'N' && m.ectopic > 0) {
        std::vector<double> next, across;
        for (std::size_t i = 1; i < beats.size(); ++i) {
            if (beats[i]->kind == 'N' && beats[i - 1]->kind == 'N')
                next.push_back(beats[i]->peak - beats[i - 1]->peak);
            if (i >= 2 && beats[i]->kind == 'N' && beats[i - 2]->kind == 'N' && beats[i - 1]->kind != 'A')
                across.push_back((beats[i]->peak - beats[i - 2]->peak) / 2);
        }
        const double cycle = !next.empty() ? median(next) : median(across);
        if (cycle > 0)
            m.sinusRate = 60 / cycle;
        // the pause after each premature beat between two sinus beats: compensatory where the two
        // sinus beats lie two sinus cycles apart
        for (std::size_t i = 1; i + 1 < beats.size() && cycle > 0; ++i) {
            if (beats[i]->kind == 'N' || beats[i - 1]->kind != 'N' || beats[i + 1]->kind != 'N')
                continue;
            const bool full = std::abs(beats[i + 1]->peak - beats[i - 1]->peak - 2 * cycle) <= 0.08;
            m.compensatory = m.compensatory.value_or(true) && full;
        }
        while (m.sinusBefore < m.beats && beats[static_cast<std::size_t>(m.sinusBefore)]->kind == 'N')
            ++m.sinusBefore;
    } else if (own == 'N' && rhythm == SinusArrest && m.cycle > 0) {
        // the sinus rate apart from the pause
        m.sinusRate = 60 / m.cycle;
    }
    for (const ecg::BeatInfo *b : beats) {
        if (b->kind != 'J' || b->atrial < 0 || m.retrograde)
            continue;
        const ecg::AtrialInfo &a = model.atrial[static_cast<std::size_t>(b->atrial)];
        m.retrograde = a.end <= b->qrsOnset ? -1 : (a.onset >= b->qrsEnd - 0.01 ? 1 : 0);
    }

    // the atria: P waves (sinus, ectopic, retrograde) or F waves
    std::vector<double> p, f;
    for (const ecg::AtrialInfo &a : model.atrial) {
        if (!onStrip(a.apex))
            continue;
        (a.flutter ? f : p).push_back(a.onset);
        m.dissociatedP += a.dissociated;
        if (a.flutter || a.beat >= 0)
            continue;
        bool hidden = false;
        for (const ecg::BeatInfo *b : beats)
            hidden = hidden || (a.apex >= b->qrsOnset && a.apex <= b->qrsEnd);
        m.blockedP += !hidden;
    }
    m.pWaves = static_cast<int>(p.size());
    m.flutterWaves = static_cast<int>(f.size());
    auto gaps = [](std::vector<double> onsets) {
        std::sort(onsets.begin(), onsets.end());
        std::vector<double> g;
        for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
            g.push_back(onsets[i + 1] - onsets[i]);
        return g;
    };
    const std::vector<double> pp = gaps(p), ff = gaps(f);
    if (!ff.empty()) {
        m.atrialRate = 60 / meanOf(ff);
        for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
            const int n = static_cast<int>(std::lround((beats[i + 1]->peak - beats[i]->peak) / meanOf(ff)));
            m.ratioLowest = m.ratioLowest == 0 ? n : std::min(m.ratioLowest, n);
            m.ratioHighest = std::max(m.ratioHighest, n);
        }
    }
    // an AV block's groups: the P waves from one blocked P wave to the next, or as many as the
    // strip shows where it holds one blocked P wave
    if (m.blockedP > 0 && ecg::rhythmTraits(rhythm).atrial == ecg::AtrialActivity::PerBeat) {
        std::vector<const ecg::AtrialInfo *> inTime;
        for (const ecg::AtrialInfo &a : model.atrial)
            if (onStrip(a.apex) && !a.flutter)
                inTime.push_back(&a);
        std::sort(inTime.begin(), inTime.end(), [](auto *x, auto *y) { return x->onset < y->onset; });
        // whole groups between two blocked P waves; a part-group at either end where it shows a
        // longer group than any whole one (its P waves before a block, or its conducted ones and
        // the block that must follow them)
        std::vector<int> whole, parts;
        int group = 0;
        bool closed = false;
        for (const ecg::AtrialInfo *p : inTime) {
            ++group;
            if (p->beat < 0 && !p->dissociated) {
                (closed ? whole : parts).push_back(group);
                closed = true;
                group = 0;
            }
        }
        parts.push_back(group + 1);
        std::set<int> sizes(whole.begin(), whole.end());
        const int longest = sizes.empty() ? 0 : *sizes.rbegin();
        for (const int p : parts)
            if (p > longest && p >= 2)
                sizes.insert(p);
        if (!sizes.empty()) {
            m.conduction = *sizes.begin();
            m.conductionLongest = *sizes.rbegin();
        }
    }
    if (ff.empty() && !pp.empty()) {
        m.atrialRate = 60 / median(pp);
        m.ppShortest = *std::min_element(pp.begin(), pp.end());
        m.ppLongest = *std::max_element(pp.begin(), pp.end());
    }

    // PR of the conducted sinus beats, whose P wave comes before them
    std::vector<double> prs;
    for (const ecg::BeatInfo *b : beats) {
        if (b->kind != 'N' || b->atrial < 0)
            continue;
        const ecg::AtrialInfo &a = model.atrial[static_cast<std::size_t>(b->atrial)];
        if (a.flutter || a.onset >= b->qrsOnset || !onStrip(a.onset))
            continue;
        const double pr = b->qrsOnset - visibleOnset(model, a);
        if (!prs.empty() && pr > prs.back() + 0.03)
            m.prLengthens = true;
        prs.push_back(pr);
    }
    if (!prs.empty()) {
        m.prShortest = *std::min_element(prs.begin(), prs.end());
        m.prLongest = *std::max_element(prs.begin(), prs.end());
    }
    return m;
}

Reason explain(ecg::Rhythm rhythm, const ecg::StripModel &model)
{
    const Measured m = measure(rhythm, model);
    const ecg::RhythmTraits &traits = ecg::rhythmTraits(rhythm);
    Reason reason;
    Writer write(m, reason.quoted);
    const auto add = [&](Finding f) { reason.findings.push_back(write(f)); };
    using enum Finding;

    const bool perBeat = traits.atrial == ecg::AtrialActivity::PerBeat;
    const bool junctional = m.retrograde.has_value() && perBeat;
    const bool ownJunctional = junctional && m.ectopic == 0;
    const bool avBlock = rhythm == SecondDegreeAvBlockTypeI || rhythm == SecondDegreeAvBlockTypeII;
    if (avBlock && m.conduction >= 2) {
        const auto ratio = [](int n) { return std::to_string(n) + ":" + std::to_string(n - 1); };
        write.ratio = ratio(m.conduction);
        if (m.conductionLongest != m.conduction)
            write.ratio += "与" + ratio(m.conductionLongest);
    }
    if (traits.atrial == ecg::AtrialActivity::Flutter)
        write.ratio = m.ratioLowest == m.ratioHighest
                          ? std::to_string(m.ratioLowest) + ":1"
                          : std::to_string(m.ratioLowest) + ":1～" + std::to_string(m.ratioHighest) + ":1";
    write.compensatory = m.compensatory.value_or(rhythm != AtrialPrematureBeats);
    if (m.retrograde)
        write.where = std::array{WhereBefore, WhereHidden, WhereAfter}[static_cast<std::size_t>(*m.retrograde + 1)];

    if (rhythm == VentricularFibrillation) {
        add(Fibrillation);
    } else if (rhythm == CardiacArrest || m.beats <= 1) {
        // a line with no QRS but the agonal complexes the strip may begin with; P waves where the
        // atria go on
        add(std::array{AgonalNone, AgonalOne, AgonalTwo}[static_cast<std::size_t>(std::min(m.beats, 2))]);
        if (m.pWaves > 0)
            add(StandstillP);
        write.where = m.beats > 0 ? WhereAgonal : m.pWaves > 0 ? WhereP : WhereNone;
    } else if (rhythm == VentricularTachycardia) {
        const bool sinus = m.sinusBefore > 0 && m.ectopic > 0;
        if (sinus && m.prLongest > 0) {
            write.n = m.sinusBefore;
            add(m.sinusRate > 0 ? VtSinusBeats : VtSinusBeatsNoRate);
        }
        add(sinus ? VtRun : VtRunThroughout);
        add(m.dissociatedP > 0 ? VtDissociation : VtNoP);
        write.where = m.dissociatedP > 0 ? WhereVtDissociation : WhereVtNoP;
    } else if (rhythm == ParoxysmalAtrialTachycardia && m.sinusRate > 0 && m.runRate > 0) {
        add(SinusBase);
        write.n = m.ectopic;
        add(Run);
        add(RunPPrime);
        add(PrFixed);
    } else if (rhythm == SinusArrest && m.sinusRate > 0) {
        add(SinusArrestBase);
        if (m.prLongest > 0)
            add(PrFixed);
        if (m.qrs > 0)
            add(m.qrsReadable ? QrsNarrow : QrsNarrowOnly);
    } else {
        // the ventricles: a sinus rhythm's heart rate, the rates apart where atria and ventricles
        // differ, the irregular RR where premature beats break in on the sinus rhythm
        const bool sinusLed = perBeat && !junctional && m.blockedP == 0;
        if (m.sinusRate > 0)
            add(SinusBase);
        if (m.sinusRate > 0)
            add(RrIrregular);
        else if (sinusLed && rhythm == SinusArrhythmia)
            add(HeartRatePp);
        else if ((sinusLed || ownJunctional) && m.regular)
            add(HeartRate);
        else
            add(m.regular ? VentricularRate : VentricularRateIrregular);

        // the atria
        if (traits.atrial == ecg::AtrialActivity::Flutter) {
            add(FlutterWaves);
            write.n = m.ratioLowest;
            add(m.ratioLowest == m.ratioHighest ? FlutterRatio : FlutterRatioVarying);
        } else if (traits.atrial == ecg::AtrialActivity::Fibrillation) {
            add(FibrillationWaves);
        } else if (traits.atrial == ecg::AtrialActivity::Independent) {
            add(AtrialRegular);
        } else if (ownJunctional) {
            add(std::array{RetroBefore, RetroHidden, RetroAfter}[static_cast<std::size_t>(*m.retrograde + 1)]);
        } else if (m.blockedP > 0 && m.pWaves >= 2 && m.atrialRate > 0) {
            add(AtrialRegular);
        } else if (m.pWaves >= 2 && m.sinusRate == 0 && m.beats >= 2) {
            add(AtrialPerBeat);
        } else if (m.pWaves == 0) {
            add(NoP);
        }
        // the PR
        if (m.prLongest > 0 && perBeat && !ownJunctional)
            add(m.prLengthens ? PrLengthens : PrFixed);
        else if (traits.atrial == ecg::AtrialActivity::Independent)
            add(PrUnrelated);

        // the QRS: the own beats' and the ectopic beats' with their widths
        // (where F or f waves run on into the QRS, its width cannot be read to the hundredth)
        const bool waves = traits.atrial == ecg::AtrialActivity::Flutter || traits.atrial == ecg::AtrialActivity::Fibrillation;
        if (m.qrs > 0)
            add(m.qrsReadable && !waves ? (m.wide ? QrsWide : QrsNarrow) : (m.wide ? QrsWideOnly : QrsNarrowOnly));
        if (m.ectopic > 0 && m.ectopicQrs > 0) {
            add(m.ectopicQrs >= 0.12 ? (m.ectopicQrsReadable ? EctopicWide : EctopicWideOnly) : EctopicNarrow);
            if (junctional)
                add(std::array{RetroBefore, RetroHidden, RetroAfter}[static_cast<std::size_t>(*m.retrograde + 1)]);
        }
        if (m.compensatory && rhythm != ParoxysmalAtrialTachycardia && rhythm != VentricularBigeminy)
            add(*m.compensatory ? Compensatory : NotCompensatory);

        // how P and QRS relate
        if (traits.atrial == ecg::AtrialActivity::Independent) {
            add(Dissociation);
        } else if (avBlock && m.conduction >= 2) {
            write.n = m.conduction;
            add(m.conductionLongest == m.conduction ? Blocked : BlockedVarying);
            if (m.wide && rhythm == SecondDegreeAvBlockTypeII)
                add(Infrahisian);
        } else if (m.prLongest > 0 && perBeat && m.ectopic == 0 && m.blockedP == 0) {
            add(EveryPConducted);
        }
    }
    if (rhythm == PulselessElectricalActivity)
        write.where = m.wide ? WhereWide : WhereOrganised;

    const Criterion &c = kDeciding[static_cast<std::size_t>(rhythm)];
    std::string name(c.name);
    if (rhythm == ThirdDegreeAvBlock)
        name += m.wide ? "（QRS波宽，为室性逸搏心律）" : "（QRS波窄，为交界性逸搏心律）";
    reason.deciding = write(c.deciding) + " → " + name;
    return reason;
}

std::string_view reasonName(ecg::Rhythm rhythm) { return kDeciding[static_cast<std::size_t>(rhythm)].name; }

Reason explain(const FreshStrip &strip) { return explain(strip.rhythm(), buildStrip(strip)); }

} // namespace fresh
