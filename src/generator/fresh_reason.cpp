#include "generator/fresh_strip.h"

#include "catalogue/case_catalogue.h"
#include "common/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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
bool isEctopic(char kind) { return kind == 'A' || kind == 'J' || kind == 'V' || kind == 'W' || kind == 'U'; }

// The deciding criterion of each rhythm, in order of the rhythms. A {name} is a measured value,
// written with its unit: {vr} ventricular rate, {ar} atrial rate, {run} the run's rate (per minute);
// {pr}, {prS}, {prL} the PR (constant, shortest, longest), {qrs} the own QRS, {eqrs} the ectopic
// QRS, {pause}, {cycle}, {ppS}, {ppL}, {rrS}, {rrL} (seconds). The rhythm's name follows the arrow.
constexpr auto kDeciding = std::to_array<std::pair<ecg::Rhythm, std::string_view>>({
    {ParoxysmalAtrialTachycardia, "窦性心律中突然出现连续快速的房性异位搏动，频率{run}次/分，节律规整，突发突止"},
    {AtrialPrematureBeats, "提前出现的P′波，其后QRS波窄，代偿间歇不完全"},
    {AtrialFlutter, "无P波，代之以{ar}次/分的锯齿状F波，F波之间无等电位线"},
    {AtrialFibrillation, "无P波，代之以f波，RR间期绝对不规整（{rrS}～{rrL}秒）"},
    {VentricularPrematureBeats, "提前出现宽大畸形的QRS波（≥0.12秒），其前无P波，T波与主波方向相反，代偿间歇完全"},
    {MultifocalVentricularPrematureBeats, "提前出现的宽大畸形QRS波形态不一、联律间期不等，无固定规律"},
    {VentricularBigeminy, "每个窦性搏动之后跟一个室性早搏，交替出现"},
    {VentricularTrigeminy, "每两个窦性搏动之后跟一个室性早搏，规律出现"},
    {VentricularTachycardia, "连续出现宽大畸形的QRS波（≥0.12秒），频率{run}次/分，节律规整，其前无相关P波"},
    {VentricularFibrillation, "无P波、QRS波和T波，代之以大小不等、形态不一、极不规则的颤动波"},
    {CardiacArrest, "无QRS波，心电图呈一条略有漂移的直线（或只有P波），即心室停搏，患者意识丧失、无大动脉搏动"},
    {SinusArrest, "窦性心律中出现{pause}秒的长间歇，其中无P波，且不是PP间期（{cycle}秒）的整倍数"},
    {SinusArrhythmia, "窦性P波，PP间期在{ppS}～{ppL}秒之间变化，相差超过0.12秒"},
    {SinusTachycardia, "窦性P波，PR间期正常，心率{vr}次/分，超过100次/分"},
    {SinusBradycardia, "窦性P波，PR间期正常，心率{vr}次/分，低于60次/分"},
    {NormalSinusRhythm, "窦性P波，PR间期{pr}秒，QRS波窄，心率{vr}次/分，在60～100次/分之间"},
    {JunctionalPrematureBeats, "提前出现的窄QRS波，其前无窦性P波（逆行P′波在QRS前、QRS中或QRS后）"},
    {JunctionalRhythm, "QRS波窄，心率{vr}次/分，在40～60次/分之间，无窦性P波（逆行P′波或无P波）"},
    {JunctionalTachycardia, "QRS波窄，心率{vr}次/分，在70～130次/分之间，无窦性P波（逆行P′波或无P波）"},
    {FirstDegreeAvBlock, "每个P波后都有QRS波，PR间期固定延长至{pr}秒，超过0.20秒"},
    {SecondDegreeAvBlockTypeI, "PR间期逐搏延长（{prS}秒→{prL}秒），直至一个P波后无QRS波，周而复始"},
    {SecondDegreeAvBlockTypeII, "PR间期固定（{pr}秒），P波突然不能下传，其后无QRS波"},
    {ThirdDegreeAvBlock, "P波与QRS波无关：心房率{ar}次/分，心室率{vr}次/分，QRS{width}"},
    {RightBundleBranchBlock, "QRS波增宽至{qrs}秒，V1导联呈rsR′型（M形），T波倒置"},
    {LeftBundleBranchBlock, "QRS波增宽至{qrs}秒，V1导联呈宽而深的S波（rS型），ST-T与主波方向相反"},
    {PulselessElectricalActivity,
     "心电图上是有规律的电活动（宽大QRS波，{vr}次/分），但患者意识丧失、无大动脉搏动：只有触不到脉搏才使这一心律成为无搏动心电"},
    {PreExcitation, "PR间期缩短（{pr}秒，不足0.12秒），QRS起始部有δ波，QRS波增宽（{qrs}秒）"},
});
static_assert(std::tuple_size_v<decltype(kDeciding)> == ecg::kRhythmCount, "one criterion for each rhythm");

constexpr bool inRhythmOrder()
{
    for (std::size_t i = 0; i < kDeciding.size(); ++i)
        if (kDeciding[i].first != static_cast<ecg::Rhythm>(i))
            return false;
    return true;
}
static_assert(inRhythmOrder(), "the criteria in the order of the rhythms");

// Writes a template, each {name} as its measured value, and lists what it quoted.
class Writer {
public:
    Writer(const Measured &m, std::vector<Quote> &quoted) : m_m(m), m_quoted(quoted) {}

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
        if (name == "pause") return seconds(Pause, m_m.pause);
        if (name == "cycle") return seconds(Cycle, m_m.cycle);
        if (name == "ppS") return seconds(PpShortest, m_m.ppShortest);
        if (name == "ppL") return seconds(PpLongest, m_m.ppLongest);
        if (name == "rrS") return seconds(RrShortest, m_m.rrShortest);
        if (name == "rrL") return seconds(RrLongest, m_m.rrLongest);
        if (name == "width") return m_m.wide ? "宽" : "窄";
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
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const ecg::BeatInfo &b = *beats[i];
        const bool ectopic = b.kind != own && isEctopic(b.kind);
        (ectopic ? ectopicWidths : ownWidths).push_back(b.qrsEnd - b.qrsOnset);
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
    } else if (!pp.empty()) {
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
        const double pr = b->qrsOnset - a.onset;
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

    // the ventricles
    if (rhythm == VentricularFibrillation) {
        reason.findings.push_back("无正常QRS波和T波，只见快速、大小不等的颤动波");
    } else if (m.beats <= 1 || rhythm == CardiacArrest) {
        constexpr const char *kLine[] = {"无QRS波，呈一条直线", "只有一个宽大畸形的濒死波，其后呈一条直线",
                                         "只有两个宽大畸形的濒死波，其后呈一条直线"};
        reason.findings.push_back(m.beats == 0 && m.pWaves >= 2 ? "只有P波，其后无QRS波" : kLine[std::min(m.beats, 2)]);
    } else {
        reason.findings.push_back(write(m.regular ? "心室率{vr}次/分，RR间期规整"
                                                  : "心室率{vr}次/分，RR间期不规整（{rrS}～{rrL}秒）"));
    }
    // the atria
    const bool junctional = m.retrograde.has_value() && traits.atrial == ecg::AtrialActivity::PerBeat;
    if (traits.atrial == ecg::AtrialActivity::Flutter) {
        reason.findings.push_back(write("无P波，代之以锯齿状F波，心房（F波）率{ar}次/分"));
        reason.findings.push_back(m.ratioLowest == m.ratioHighest
                                      ? "F波与QRS波呈" + std::to_string(m.ratioLowest) + ":1传导"
                                      : "F波与QRS波的传导比例不等（" + std::to_string(m.ratioLowest) + ":1～" +
                                            std::to_string(m.ratioHighest) + ":1）");
    } else if (traits.atrial == ecg::AtrialActivity::Fibrillation) {
        reason.findings.push_back("无P波，代之以大小、形态、间隔不一的f波");
    } else if (traits.atrial == ecg::AtrialActivity::Independent) {
        reason.findings.push_back(write("P波规律出现，心房率{ar}次/分"));
    } else if (m.sinusRate > 0) {
        reason.findings.push_back(write("基本心律为窦性心律，心率{sr}次/分"));
    } else if (junctional && m.ectopic == 0) {
        constexpr const char *kWhere[] = {"QRS波前有倒置的逆行P′波（P′R间期短于0.12秒）",
                                          "看不到P波：逆行P′波隐藏在QRS波中", "QRS波后有倒置的逆行P′波"};
        reason.findings.push_back(kWhere[*m.retrograde + 1]);
    } else if (m.pWaves >= 2 && m.atrialRate > 0 && m.beats >= 2) {
        // where every P wave is conducted, the atria beat as fast as the ventricles
        reason.findings.push_back(m.blockedP > 0 ? write("P波规律出现，心房率{ar}次/分") : "窦性P波，心房率与心室率相同");
    } else if (m.pWaves == 0 && rhythm != VentricularFibrillation) {
        reason.findings.push_back("无P波");
    }
    // the PR
    if (m.prLongest > 0 && m.beats >= 2 && traits.atrial == ecg::AtrialActivity::PerBeat && !(junctional && m.ectopic == 0)) {
        if (m.prLengthens)
            reason.findings.push_back(write("PR间期逐搏延长：{prS}～{prL}秒"));
        else
            reason.findings.push_back(write("PR间期固定，{pr}秒"));
    } else if (traits.atrial == ecg::AtrialActivity::Independent) {
        reason.findings.push_back("PR间期不固定：P波与QRS波各按自己的频率出现");
    }
    // the QRS
    if (m.beats >= 1 && rhythm != VentricularFibrillation) {
        // (where F or f waves run on into the QRS, or a fast wide QRS into its T wave, its width cannot
        // be read to the hundredth)
        const bool waves = traits.atrial == ecg::AtrialActivity::Flutter || traits.atrial == ecg::AtrialActivity::Fibrillation;
        if (m.qrs > 0 && waves)
            reason.findings.push_back(m.wide ? "QRS波宽" : "QRS波窄");
        else if (m.qrs > 0 && rhythm == VentricularTachycardia && m.wide)
            reason.findings.push_back("QRS波宽大畸形（≥0.12秒）");
        else if (m.qrs > 0)
            reason.findings.push_back(write(m.wide ? "QRS波宽，{qrs}秒" : "QRS波窄，{qrs}秒"));
        if (m.ectopic > 0 && m.ectopicQrs > 0 && m.ectopicQrs != m.qrs)
            // (a wide ectopic complex runs on into its ST segment and T wave: wide is what reads)
            reason.findings.push_back(m.ectopicQrs >= 0.12 ? "异位搏动的QRS波宽大畸形（≥0.12秒）" : write("异位搏动的QRS波窄，{eqrs}秒"));
    }
    // how P and QRS relate
    if (traits.atrial == ecg::AtrialActivity::Independent)
        reason.findings.push_back("P波与QRS波无关（房室分离）");
    else if (m.blockedP > 0 && traits.atrial == ecg::AtrialActivity::PerBeat && m.prLongest > 0)
        reason.findings.push_back("有的P波后无QRS波（P波未下传）");
    else if (m.prLongest > 0 && traits.atrial == ecg::AtrialActivity::PerBeat && m.ectopic == 0)
        reason.findings.push_back("每个P波后都有QRS波");

    std::string deciding = write(kDeciding[static_cast<std::size_t>(rhythm)].second);
    reason.deciding = deciding + " → " + std::string(rhythmTitle(rhythm));
    return reason;
}

Reason explain(const FreshStrip &strip) { return explain(strip.rhythm(), buildStrip(strip)); }

} // namespace fresh
