// Every rate and interval a teaching text quotes agrees with the strip it is shown beside, as
// the rhythm engine draws it. The table below says, for each text that quotes numbers, what
// each number is about; the test reads the numbers out of the texts themselves, so a number
// added to a text without its row fails, and measures each quantity on every strip that shows
// the text (a shared text in every case and slot that name its key), within the stretch of the
// strip that its picture shows.

#include "catalogue/case_catalogue.h"
#include "common/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The numbers a text quotes.

constexpr std::string_view kRangeSign = "～";
constexpr std::string_view kSecondsUnit = "秒";
constexpr std::string_view kRateUnit = "次/分";
// The words that may stand right before a number and say how it is meant; longest first.
constexpr std::array<std::string_view, 10> kQualifiers = {"超过", "低于", "大于", "小于", "高于",
                                                          "约",   "≥",    "≤",    "<",    ">"};

struct Quoted {
    std::string fragment;  // as written: qualifier, number or range, unit ("约0.28～0.35秒")
    std::string qualifier; // one of kQualifiers, or empty
    double low = 0;        // the number, or the range's ends
    double high = 0;
    bool rate = false; // per minute; else seconds
};

struct TextNumbers {
    std::vector<Quoted> quoted;
    std::vector<std::string> loose; // decimals without a unit: an interval that no row could check
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "0.28" or "85" at `at`; moves `at` past it.
std::optional<double> readNumber(std::string_view text, std::size_t &at)
{
    const std::size_t from = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    if (at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1])) {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
    }
    if (at == from)
        return std::nullopt;
    return std::stod(std::string(text.substr(from, at - from)));
}

TextNumbers readNumbers(std::string_view text)
{
    TextNumbers found;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at]) || (at > 0 && (isDigit(text[at - 1]) || text[at - 1] == '.'))) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        Quoted q;
        q.low = q.high = *readNumber(text, at);
        if (text.substr(at).starts_with(kRangeSign) && at + kRangeSign.size() < text.size() &&
            isDigit(text[at + kRangeSign.size()])) {
            std::size_t next = at + kRangeSign.size();
            q.high = *readNumber(text, next);
            at = next;
        }
        const std::string_view rest = text.substr(at);
        const bool seconds = rest.starts_with(kSecondsUnit);
        q.rate = rest.starts_with(kRateUnit);
        if (!seconds && !q.rate) {
            const std::string_view number = text.substr(start, at - start);
            if (number.find('.') != std::string_view::npos)
                found.loose.emplace_back(number);
            continue;
        }
        at += q.rate ? kRateUnit.size() : kSecondsUnit.size();
        for (const std::string_view word : kQualifiers)
            if (text.substr(0, start).ends_with(word)) {
                q.qualifier = word;
                break;
            }
        q.fragment = q.qualifier + std::string(text.substr(start, at - start));
        found.quoted.push_back(q);
    }
    return found;
}

TEST(TextNumbers, ReadsRatesIntervalsAndRangesWithWhatStandsBeforeThem)
{
    const TextNumbers n = readNumbers("窦性约0.71秒，发作时0.28～0.35秒；频率约170～210次/分，"
                                      "PR间期<0.12秒，相差超过0.12秒，≥0.12秒，每3～5分钟1mg，0.5mV");
    ASSERT_EQ(6u, n.quoted.size());
    EXPECT_EQ("约0.71秒", n.quoted[0].fragment);
    EXPECT_EQ("0.28～0.35秒", n.quoted[1].fragment);
    EXPECT_DOUBLE_EQ(0.28, n.quoted[1].low);
    EXPECT_DOUBLE_EQ(0.35, n.quoted[1].high);
    EXPECT_EQ("约170～210次/分", n.quoted[2].fragment);
    EXPECT_TRUE(n.quoted[2].rate);
    EXPECT_FALSE(n.quoted[1].rate);
    EXPECT_EQ("<", n.quoted[3].qualifier);
    EXPECT_EQ("超过0.12秒", n.quoted[4].fragment);
    EXPECT_EQ("≥", n.quoted[5].qualifier);
    EXPECT_EQ(std::vector<std::string>{"0.5"}, n.loose); // minutes and milligrams are no intervals
}

// ---- What each number is about.

enum class Measure {
    Qrs,    // QRS onset to its end, of the beats of the given kinds
    Pr,     // P (or P′) onset to QRS onset, of the beats whose atrial wave comes first
    Rp,     // QRS onset to the retrograde P′ onset, of the beats whose P′ comes after it
    Rr,     // peak to peak of consecutive complexes
    Pp,     // onset to onset of consecutive P waves
    Cycle,  // Pp where the item is about the atria (P, PP, PR, AR), Rr elsewhere
    Both,   // Pp and Rr: the rate of a rhythm whose every P is conducted
    Spread, // the longest Pp minus the shortest
    MeanRr, // the mean RR interval
    Pause,  // the longest Cycle: a pause
    FWaves, // flutter: trough to trough of the F waves
    fWaves, // atrial fibrillation: crest to crest of the f waves
};

enum class Claim {
    About,   // every value about the number
    Span,    // the range runs from the least value to the greatest
    Within,  // every value within the range
    Below,   // every value below it ("<", "低于")
    AtLeast, // every value at least it ("≥")
    Above,   // every value above the number or the whole range (">", "超过", "高于")
};

enum class Scope {
    Every,      // every interval on the strip
    Basic,      // the basic rhythm: intervals of a pause (over 1.5 times the shortest) left out
    WhereShown, // a statement of what the strip may show: it holds where the strip shows it
};

// Beat kinds are the engine's letters (N sinus conducted, A atrial, J junctional, V W U
// ventricular, E escape, I pulseless); 'p' marks a P wave that no QRS follows. Interval
// measures take "from-to": the kinds of the earlier and of the later beat or P wave.
struct Row {
    const char *key;
    const char *fragment; // the number as the text quotes it, in the order of the text
    Measure measure;
    const char *kinds;
    Claim claim = Claim::About;
    Scope scope = Scope::Every;
};

using enum Measure;
using enum Claim;
using enum Scope;

// clang-format off
constexpr Row kRows[] = {
    {"1.QRS",  "约0.08秒",       Qrs,    "NA"},
    {"1.PP",   "约0.32秒",       Pp,     "A-A"},
    {"1.RR",   "约0.71秒",       Rr,     "N-N"},
    {"1.RR",   "约0.32秒",       Rr,     "A-A"},
    {"1.PR",   "约0.16秒",       Pr,     "N"},
    {"1.PR",   "≥0.12秒",        Pr,     "A",     AtLeast},
    {"1.FEAT", "约85次/分",      Rr,     "N-N"},
    {"1.FEAT", "约185次/分",     Rr,     "A-A"},
    {"1.FEAT", "约0.08秒",       Qrs,    "NA"},

    {"2.PP",   "约0.85秒",       Cycle,  "N-N"},
    {"2.PP",   "约0.56～0.66秒", Cycle,  "N-A",   Within},
    {"2.PR",   "约0.16秒",       Pr,     "N"},
    {"2.PR",   "≥0.12秒",        Pr,     "A",     AtLeast},
    {"2.PR",   "约0.14秒",       Pr,     "A"},
    {"2.FEAT", "约71次/分",      Rr,     "N-N"},
    {"2.FEAT", "≥0.12秒",        Pr,     "A",     AtLeast},

    {"3.QRS",  "约0.08秒",       Qrs,    "N"},
    {"3.PP",   "约0.18秒",       FWaves, ""},
    {"3.PP",   "约340次/分",     FWaves, ""},
    {"3.RR",   "约0.71秒",       Rr,     "N-N"},
    {"3.RR",   "约85次/分",      Rr,     "N-N"},
    {"3.FEAT", "约340次/分",     FWaves, ""},
    {"3.FEAT", "约85次/分",      Rr,     "N-N"},
    {"3.FEAT", "约0.08秒",       Qrs,    "N"},

    {"4.QRS",  "约0.08秒",       Qrs,    "N"},
    {"4.VR",   "约61～121次/分", Rr,     "N-N",   Span},
    {"4.VR",   "约85次/分",      MeanRr, "N-N"},
    {"4.PP",   "约350～600次/分", fWaves, "",     Within},
    {"4.RR",   "约0.49～0.99秒", Rr,     "N-N",   Span},
    {"4.FEAT", "350～600次/分",  fWaves, "",      Within},
    {"4.FEAT", "约61～121次/分", Rr,     "N-N",   Span},

    {"5.QRS",  "≥0.12秒",        Qrs,    "VWU",   AtLeast},
    {"5.PR",   "约0.16秒",       Pr,     "N"},
    {"5.FEAT", "≥0.12秒",        Qrs,    "V",     AtLeast},
    {"6.FEAT", "≥0.12秒",        Qrs,    "VWU",   AtLeast},
    {"6.FEAT", "约0.41秒",       Rr,     "N-V"},
    {"6.FEAT", "0.48秒",         Rr,     "N-W"},
    {"6.FEAT", "0.55秒",         Rr,     "N-U"},
    {"7.FEAT", "≥0.12秒",        Qrs,    "V",     AtLeast},
    {"8.FEAT", "≥0.12秒",        Qrs,    "U",     AtLeast},
    {"8.FEAT", "约0.61秒",       Rr,     "N-U"},

    {"9.P",    "约0.49秒",       Pp,     "N-N"},
    {"9.QRS",  "≥0.12秒",        Qrs,    "V",     AtLeast},
    {"9.VR",   "约170次/分",     Rr,     "V-V"},
    {"9.AR",   "约0.49秒",       Pp,     "N-N"},
    {"9.RR",   "约0.35秒",       Rr,     "V-V"},
    {"9.FEAT", "约120次/分",     Rr,     "N-N"},
    {"9.FEAT", "≥0.12秒",        Qrs,    "V",     AtLeast},
    {"9.FEAT", "约170次/分",     Rr,     "V-V"},

    {"11.RR",   "约0.55秒",      Rr,     "X-X"},

    {"12.QRS",  "约0.08秒",      Qrs,    "N"},
    {"12.PP",   "约0.85秒",      Cycle,  "N-N",   About,   Basic},
    {"12.PP",   "约1.85秒",      Pause,  "N-N"},
    {"12.PR",   "约0.16秒",      Pr,     "N"},
    {"12.FEAT", "约71次/分",     Both,   "N-N",   About,   Basic},
    {"12.FEAT", "约0.85秒",      Pp,     "N-N",   About,   Basic},
    {"12.FEAT", "约1.85秒",      Pause,  "N-N"},

    {"13.QRS",  "约0.08秒",      Qrs,    "N"},
    {"13.PP",   "约0.71～0.99秒", Pp,    "N-N",   Span},
    {"13.PP",   ">0.12秒",       Spread, "N-N",   Above},
    {"13.RR",   "约61～85次/分", Rr,     "N-N",   Span},
    {"13.PR",   "约0.16秒",      Pr,     "N"},
    {"13.FEAT", "约0.71～0.99秒", Pp,    "N-N",   Span},
    {"13.FEAT", "超过0.12秒",    Spread, "N-N",   Above},
    {"13.FEAT", "约61～85次/分", Both,   "N-N",   Span},
    {"13.DIAG", "大于0.12秒",    Spread, "N-N",   Above},

    {"14.PP",   "约0.49秒",      Pp,     "N-N"},
    {"14.PP",   "约120次/分",    Pp,     "N-N"},
    {"14.RR",   "约0.49秒",      Rr,     "N-N"},
    {"14.RR",   "约120次/分",    Rr,     "N-N"},
    {"14.FEAT", "约0.49秒",      Both,   "N-N"},
    {"14.FEAT", "约120次/分",    Both,   "N-N"},
    {"14.FEAT", "超过100次/分",  Both,   "N-N",   Above},
    {"14.DIAG", "超过100次/分",  Both,   "N-N",   Above},

    {"15.PP",   "约1.55秒",      Pp,     "N-N"},
    {"15.RR",   "约1.55秒",      Rr,     "N-N"},
    {"15.FEAT", "约39次/分",     Both,   "N-N"},
    {"15.FEAT", "低于60次/分",   Both,   "N-N",   Below},
    {"15.DIAG", "低于60次/分",   Both,   "N-N",   Below},

    {"16.QRS",  "约0.08秒",      Qrs,    "N"},
    {"16.QRS",  "0.06～0.10秒",  Qrs,    "N",     Within},
    {"16.PP",   "约0.85秒",      Pp,     "N-N"},
    {"16.PP",   "约71次/分",     Pp,     "N-N"},
    {"16.RR",   "约0.85秒",      Rr,     "N-N"},
    {"16.PR",   "约0.16秒",      Pr,     "N"},
    {"16.PR",   "0.12～0.20秒",  Pr,     "N",     Within},
    {"16.FEAT", "约0.16秒",      Pr,     "N"},
    {"16.FEAT", "约0.08秒",      Qrs,    "N"},
    {"16.FEAT", "约0.85秒",      Both,   "N-N"},
    {"16.FEAT", "约71次/分",     Both,   "N-N"},
    {"16.FEAT", "60～100次/分",  Both,   "N-N",   Within},
    {"16.DIAG", "60～100次/分",  Both,   "N-N",   Within},

    {"17.P",    "<0.12秒",       Pr,     "J",     Below},
    {"17.QRS",  "约0.08秒",      Qrs,    "NJ"},
    {"17.PP",   "约0.77秒",      Cycle,  "N-N"},
    {"17.PP",   "约0.41秒",      Rr,     "N-J"},
    {"17.PP",   "约0.78秒",      Pp,     "J-N"},
    {"17.PR",   "约0.16秒",      Pr,     "N"},
    {"17.PR",   "<0.12秒",       Pr,     "J",     Below},
    {"17.PR",   "约0.10秒",      Pr,     "J"},
    {"17.FEAT", "约77次/分",     Rr,     "N-N"},
    {"17.FEAT", "约0.08秒",      Qrs,    "NJ"},
    {"17.FEAT", "<0.12秒",       Pr,     "J",     Below},
    {"17.FEAT", "<0.20秒",       Rp,     "J",     Below,   WhereShown},

    {"18.P",    "<0.12秒",       Pr,     "J",     Below},
    {"18.PP",   "约1.34秒",      Both,   "J-J"},
    {"18.RR",   "约1.34秒",      Rr,     "J-J"},
    {"18.RR",   "约45次/分",     Rr,     "J-J"},
    {"18.RR",   "40～60次/分",   Rr,     "J-J",   Within},
    {"18.PR",   "<0.12秒",       Pr,     "J",     Below,   WhereShown},
    {"18.AR",   "约1.34秒",      Pp,     "J-J"},
    {"18.FEAT", "<0.12秒",       Pr,     "J",     Below},
    {"18.FEAT", "约1.34秒",      Rr,     "J-J"},
    {"18.FEAT", "约45次/分",     Rr,     "J-J"},
    {"18.FEAT", "40～60次/分",   Rr,     "J-J",   Within},
    {"18.DIAG", "40～60次/分",   Rr,     "J-J",   Within},

    {"19.RR",   "约0.59秒",      Rr,     "J-J"},
    {"19.RR",   "约100次/分",    Rr,     "J-J"},
    {"19.RR",   "40～60次/分",   Rr,     "J-J",   Above},
    {"19.RR",   "70～130次/分",  Rr,     "J-J",   Within},
    {"19.FEAT", "<0.12秒",       Pr,     "J",     Below,   WhereShown},
    {"19.FEAT", "约0.08秒",      Qrs,    "J"},
    {"19.FEAT", "约0.59秒",      Rr,     "J-J"},
    {"19.FEAT", "约100次/分",    Rr,     "J-J"},

    {"20.PP",   "约0.75～0.85秒", Cycle, "N-N",   Within},
    {"20.PR",   ">0.20秒",       Pr,     "N",     Above},
    {"20.PR",   "约0.28秒",      Pr,     "N"},
    {"20.FEAT", "约0.28秒",      Pr,     "N"},

    {"22.QRS",  "约0.13秒",      Qrs,    "N"},
    {"22.VR",   "约43次/分",     Rr,     "N-N"},
    {"22.RR",   "约1.41秒",      Rr,     "N-N"},
    {"22.RR",   "约43次/分",     Rr,     "N-N"},
    {"22.RR",   "约85次/分",     Pp,     "Np-Np"},
    {"22.PR",   "约0.16秒",      Pr,     "N"},
    {"22.FEAT", "约85次/分",     Pp,     "Np-Np"},
    {"22.FEAT", "约43次/分",     Rr,     "N-N"},
    {"22.FEAT", "约0.16秒",      Pr,     "N"},
    {"22.FEAT", "约0.13秒",      Qrs,    "N"},

    {"23.QRS",  "约0.16秒",      Qrs,    "E"},
    {"23.PP",   "约0.80秒",      Pp,     "p-p"},
    {"23.RR",   "约1.76秒",      Rr,     "E-E"},
    {"23.RR",   "约34次/分",     Rr,     "E-E"},
    {"23.FEAT", "约75次/分",     Pp,     "p-p"},
    {"23.FEAT", "约34次/分",     Rr,     "E-E"},

    {"24.QRS",  "≥0.12秒",       Qrs,    "N",     AtLeast},
    {"24.QRS",  "约0.15秒",      Qrs,    "N"},
    {"24.PR",   "约0.16秒",      Pr,     "N"},
    {"24.FEAT", "约71次/分",     Rr,     "N-N"},
    {"24.FEAT", "≥0.12秒",       Qrs,    "N",     AtLeast},

    {"25.QRS",  "≥0.12秒",       Qrs,    "N",     AtLeast},
    {"25.QRS",  "约0.15秒",      Qrs,    "N"},
    {"25.FEAT", "约75次/分",     Rr,     "N-N"},
    {"25.FEAT", "≥0.12秒",       Qrs,    "N",     AtLeast},

    {"26.P",    "约0.20秒",      Qrs,    "I"},
    {"26.P",    "约1.7～1.8秒",  Rr,     "I-I",   Span},
    {"26.P",    "约33～35次/分", Rr,     "I-I",   Span},
    {"26.QRS",  "约0.20秒",      Qrs,    "I"},
    {"26.VR",   "约33～35次/分", Rr,     "I-I",   Span},
    {"26.RR",   "约1.69～1.83秒", Rr,    "I-I",   Span},
    {"26.RR",   "约33～35次/分", Rr,     "I-I",   Span},
    {"26.FEAT", "约0.20秒",      Qrs,    "I"},
    {"26.FEAT", "约1.7～1.8秒",  Rr,     "I-I",   Span},
    {"26.FEAT", "约33～35次/分", Rr,     "I-I",   Span},

    {"27.QRS",  "约0.13秒",      Qrs,    "N"},
    {"27.PP",   "约0.92秒",      Both,   "N-N"},
    {"27.PR",   "<0.12秒",       Pr,     "N",     Below},
    {"27.PR",   "约0.09秒",      Pr,     "N"},
    {"27.FEAT", "约65次/分",     Rr,     "N-N"},
    {"27.FEAT", "<0.12秒",       Pr,     "N",     Below},
    {"27.FEAT", "约0.13秒",      Qrs,    "N"},
};
// clang-format on

std::vector<const Row *> rowsOf(std::string_view key)
{
    std::vector<const Row *> rows;
    for (const Row &row : kRows)
        if (key == row.key)
            rows.push_back(&row);
    return rows;
}

// The qualifier a text writes before a number fixes the claim; a bare number or "约" leaves it
// to the row: about one value, or a range that spans, bounds or lies below the values.
bool claimFits(const Quoted &q, Claim claim)
{
    const std::string_view w = q.qualifier;
    if (w == "<" || w == "低于" || w == "小于")
        return claim == Below;
    if (w == ">" || w == "超过" || w == "大于" || w == "高于")
        return claim == Above;
    if (w == "≥")
        return claim == AtLeast;
    if (w == "≤")
        return false; // no row claims this yet
    if (q.low == q.high)
        return claim == About;
    return claim == Span || claim == Within || claim == Above;
}

TEST(TextNumbers, EveryNumberATextQuotesHasItsRowInOrder)
{
    std::vector<std::string> keys;
    for (const CaseTextEntry &entry : caseTextEntries()) {
        SCOPED_TRACE(std::string(entry.key) + ": " + std::string(entry.text));
        keys.emplace_back(entry.key);
        const TextNumbers found = readNumbers(entry.text);
        EXPECT_TRUE(found.loose.empty()) << "an interval without its unit: " << found.loose.front();
        const std::vector<const Row *> rows = rowsOf(entry.key);
        ASSERT_EQ(found.quoted.size(), rows.size()) << "one row for each number the text quotes";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(found.quoted[i].fragment, rows[i]->fragment);
            EXPECT_TRUE(claimFits(found.quoted[i], rows[i]->claim)) << "the claim of " << rows[i]->fragment;
            const bool pair = std::string_view(rows[i]->kinds).find('-') != std::string_view::npos;
            const bool wavesOnly = rows[i]->measure == FWaves || rows[i]->measure == fWaves;
            const bool singleBeats = rows[i]->measure == Qrs || rows[i]->measure == Pr || rows[i]->measure == Rp;
            EXPECT_TRUE(wavesOnly ? *rows[i]->kinds == 0 : pair != singleBeats) << "kinds of " << rows[i]->fragment;
        }
    }
    for (const Row &row : kRows)
        EXPECT_NE(std::find(keys.begin(), keys.end(), row.key), keys.end()) << "no text " << row.key;
}

// ---- Measuring a strip, as far as its picture shows it.

struct Shown {
    int caseNumber;
    CaseItem item;
};

// Every slot of every case that shows the text of `key`.
std::vector<Shown> whereShown(std::string_view key)
{
    std::vector<Shown> all;
    for (const CaseRecord &record : caseCatalogue())
        for (const CaseItem item : kAllCaseItems)
            if (textKeyName(record.textKey(item)) == key)
                all.push_back({record.number, item});
    return all;
}

struct Kinds {
    std::string_view from; // the earlier beat's kinds, for intervals
    std::string_view to;   // the later beat's kinds; for single beats, their kinds
};

Kinds splitKinds(std::string_view kinds)
{
    const std::size_t dash = kinds.find('-');
    if (dash == std::string_view::npos)
        return {{}, kinds};
    return {kinds.substr(0, dash), kinds.substr(dash + 1)};
}

bool among(char kind, std::string_view kinds) { return kinds.find(kind) != std::string_view::npos; }

class StripMeasure {
public:
    StripMeasure(int caseNumber, CaseItem item)
        : m_strip(caseRecord(caseNumber).strip()), m_item(item),
          m_end(secondsAt(caseRecord(caseNumber).pictures().slot(caseRecord(caseNumber).picture(item)).width))
    {
    }

    // In seconds, one value per beat or interval (one in all for Spread, MeanRr and Pause).
    std::vector<double> values(Measure measure, Kinds kinds, Scope scope) const
    {
        switch (measure) {
        case Qrs: return qrs(kinds.to);
        case Pr: return pr(kinds.to);
        case Rp: return rp(kinds.to);
        case Rr: return basic(rr(kinds), scope);
        case Pp: return basic(pp(kinds), scope);
        case Cycle: return values(aboutTheAtria() ? Pp : Rr, kinds, scope);
        case Both: {
            std::vector<double> all = values(Pp, kinds, scope);
            const std::vector<double> r = values(Rr, kinds, scope);
            all.insert(all.end(), r.begin(), r.end());
            return all;
        }
        case Spread: {
            const std::vector<double> p = values(Pp, kinds, scope);
            if (p.size() < 2)
                return {};
            const auto [least, most] = std::minmax_element(p.begin(), p.end());
            return {*most - *least};
        }
        case MeanRr: {
            const std::vector<double> r = values(Rr, kinds, scope);
            if (r.empty())
                return {};
            return {std::accumulate(r.begin(), r.end(), 0.0) / static_cast<double>(r.size())};
        }
        case Pause: {
            const std::vector<double> c = values(Cycle, kinds, Every);
            if (c.empty())
                return {};
            return {*std::max_element(c.begin(), c.end())};
        }
        case FWaves: return fWaveCycles(true);
        case fWaves: return fWaveCycles(false);
        }
        return {};
    }

private:
    bool aboutTheAtria() const
    {
        return m_item == CaseItem::P || m_item == CaseItem::PP || m_item == CaseItem::PR || m_item == CaseItem::AR;
    }
    bool shown(double t) const { return t >= 0 && t <= m_end; }

    const ecg::AtrialInfo *atrialOf(const ecg::BeatInfo &b) const
    {
        return b.atrial >= 0 ? &m_strip.atrial[static_cast<std::size_t>(b.atrial)] : nullptr;
    }

    std::vector<double> qrs(std::string_view kinds) const
    {
        std::vector<double> v;
        for (const ecg::BeatInfo &b : m_strip.beats)
            if (b.hasComplex && among(b.kind, kinds) && shown(b.qrsOnset) && shown(b.qrsEnd))
                v.push_back(b.qrsEnd - b.qrsOnset);
        return v;
    }

    std::vector<double> pr(std::string_view kinds) const
    {
        std::vector<double> v;
        for (const ecg::BeatInfo &b : m_strip.beats) {
            const ecg::AtrialInfo *p = atrialOf(b);
            if (p && among(b.kind, kinds) && p->onset < b.qrsOnset && shown(p->onset) && shown(b.qrsOnset))
                v.push_back(b.qrsOnset - p->onset);
        }
        return v;
    }

    std::vector<double> rp(std::string_view kinds) const
    {
        std::vector<double> v;
        for (const ecg::BeatInfo &b : m_strip.beats) {
            const ecg::AtrialInfo *p = atrialOf(b);
            if (p && among(b.kind, kinds) && p->onset >= b.qrsEnd && shown(b.qrsOnset) && shown(p->onset))
                v.push_back(p->onset - b.qrsOnset);
        }
        return v;
    }

    std::vector<double> rr(Kinds kinds) const
    {
        std::vector<double> v;
        const ecg::BeatInfo *last = nullptr;
        for (const ecg::BeatInfo &b : m_strip.beats) {
            if (!b.hasComplex)
                continue;
            if (last && among(last->kind, kinds.from) && among(b.kind, kinds.to) && shown(last->peak) && shown(b.peak))
                v.push_back(b.peak - last->peak);
            last = &b;
        }
        return v;
    }

    // P waves in time order with the kind of the beat they lead to ('p' for none).
    std::vector<double> pp(Kinds kinds) const
    {
        std::vector<std::pair<double, char>> waves;
        for (const ecg::AtrialInfo &a : m_strip.atrial)
            if (!a.flutter && shown(a.onset) && shown(a.end))
                waves.emplace_back(a.onset, a.beat >= 0 ? m_strip.beats[static_cast<std::size_t>(a.beat)].kind : 'p');
        std::sort(waves.begin(), waves.end());
        std::vector<double> v;
        for (std::size_t i = 1; i < waves.size(); ++i)
            if (among(waves[i - 1].second, kinds.from) && among(waves[i].second, kinds.to))
                v.push_back(waves[i].first - waves[i - 1].first);
        return v;
    }

    // Flutter: the F waves' troughs. Fibrillation: the crests of the small waves that ripple
    // the baseline (every QRS and T wave stands higher than 0.15 mV).
    std::vector<double> fWaveCycles(bool flutter) const
    {
        std::vector<double> at;
        if (flutter) {
            for (const ecg::AtrialInfo &a : m_strip.atrial)
                if (a.flutter && shown(a.apex))
                    at.push_back(a.apex);
        } else {
            for (const ecg::Wave &w : m_strip.waves)
                if (w.amplitude > 0 && w.amplitude < 0.15 && shown(w.at))
                    at.push_back(w.at);
        }
        std::sort(at.begin(), at.end());
        std::vector<double> v;
        for (std::size_t i = 1; i < at.size(); ++i)
            v.push_back(at[i] - at[i - 1]);
        return v;
    }

    static std::vector<double> basic(std::vector<double> v, Scope scope)
    {
        if (scope != Basic || v.empty())
            return v;
        const double shortest = *std::min_element(v.begin(), v.end());
        std::erase_if(v, [&](double x) { return x > 1.5 * shortest; });
        return v;
    }

    const ecg::StripModel &m_strip;
    CaseItem m_item;
    double m_end; // seconds: the picture's width
};

// What a teacher measuring with calipers would accept: 0.02 s on an interval, 3 beats a minute
// on a rate, and 5 % of the number where the text says "约".
double tolerance(const Quoted &q, double number)
{
    const double absolute = q.rate ? 3.0 : 0.02;
    return q.qualifier == "约" ? std::max(absolute, 0.05 * number) : absolute;
}

// Empty when the values bear the claim out, else what is wrong.
std::string disagreement(const Quoted &q, Claim claim, const std::vector<double> &values)
{
    constexpr double kExact = 1e-9; // the engine's own arithmetic
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    const double lo = q.low, hi = q.high;
    switch (claim) {
    case About:
        if (*least < lo - tolerance(q, lo) || *most > lo + tolerance(q, lo))
            return "not all about the number";
        break;
    case Span:
        if (std::abs(*least - lo) > tolerance(q, lo) || std::abs(*most - hi) > tolerance(q, hi))
            return "the least or the greatest value is not at the range's end";
        break;
    case Within:
        if (*least < lo - tolerance(q, lo) || *most > hi + tolerance(q, hi))
            return "not all within the range";
        break;
    case Below:
        if (*most >= lo)
            return "not all below";
        break;
    case AtLeast:
        if (*least < lo - kExact)
            return "not all at least";
        break;
    case Above:
        if (*least <= hi)
            return "not all above";
        break;
    }
    return {};
}

std::string list(const std::vector<double> &values, bool rate)
{
    std::ostringstream out;
    out.precision(rate ? 4 : 3);
    for (const double v : values)
        out << v << ' ';
    return out.str();
}

TEST(TextNumbers, AgreeWithEveryStripThatShowsThem)
{
    for (const CaseTextEntry &entry : caseTextEntries()) {
        const std::vector<Quoted> quoted = readNumbers(entry.text).quoted;
        const std::vector<const Row *> rows = rowsOf(entry.key);
        if (quoted.size() != rows.size())
            continue; // the table's own test says where
        const std::vector<Shown> places = whereShown(entry.key);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &row = *rows[i];
            const Quoted &q = quoted[i];
            for (const Shown &place : places) {
                SCOPED_TRACE(testing::Message() << entry.key << " \"" << row.fragment << "\" shown as case "
                                                << place.caseNumber << "." << caseItemName(place.item));
                std::vector<double> values =
                    StripMeasure(place.caseNumber, place.item).values(row.measure, splitKinds(row.kinds), row.scope);
                if (values.empty()) {
                    EXPECT_EQ(WhereShown, row.scope) << "the strip shows nothing to measure";
                    continue;
                }
                if (q.rate)
                    for (double &v : values)
                        v = 60 / v;
                const std::string wrong = disagreement(q, row.claim, values);
                EXPECT_TRUE(wrong.empty()) << wrong << ": " << list(values, q.rate);
            }
        }
    }
}

} // namespace
