/*
 * Turns the stored history records into text and numbers for the screens and the export. A Moment
 * is read as the learner's wall clock by adding its own offset before splitting it into fields,
 * never by the machine's time zone. Quiz totals, grades, share bands and tally texts are
 * whole-number arithmetic on counts. Rhythms are named by the number of the case that teaches
 * them, and the name is taken from that case's title. Each CSV row is a fixed array of cells in
 * kCsvColumns order, each passed through csvCell, and lines end in CR LF.
 */
#include "history/history_model.h"

#include "catalogue/case_catalogue.h"
#include "common/check.h"
#include "quizbank/question_bank.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <span>

namespace {

// Adds the offset to the UTC seconds and splits the result with gmtime_r, so the fields show local
// time without consulting the system zone.
std::tm shifted(const Moment &moment)
{
    // Floor division: a moment before 1970 still falls on its own second.
    std::int64_t seconds = moment.utcMs / 1000;
    // C++ division truncates toward zero, so -1500 ms gives -1 with remainder -500; stepping down
    // makes it -2, the second that actually holds that moment.
    if (moment.utcMs % 1000 < 0)
        --seconds;
    const std::time_t local = static_cast<std::time_t>(seconds + moment.offsetMinutes * 60LL);
    std::tm parts{};
    gmtime_r(&local, &parts);
    return parts;
}

} // namespace

// The offset comes from localtime_r's tm_gmtoff in seconds for the current second; for example,
// 28800 becomes 480 minutes.
Moment momentNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {ms, static_cast<int>(local.tm_gmtoff / 60)};
}

// Sign and magnitude are printed apart so that an offset of -330 minutes reads "-05:30" (330 / 60
// = 5, 330 % 60 = 30) rather than carrying a sign on both parts.
std::string isoText(const Moment &moment)
{
    const std::tm t = shifted(moment);
    const int offset = moment.offsetMinutes;
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::string dayText(const Moment &moment)
{
    const std::tm t = shifted(moment);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d", t.tm_mon + 1, t.tm_mday);
    return text;
}

// One engine, seeded once from eight random_device draws, is shared by every caller; the mutex
// guards its two draws, which together give the 128 bits.
std::string randomUuid()
{
    static std::mutex lock;
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seeds);
    }();
    std::uint64_t high = 0, low = 0;
    {
        const std::lock_guard<std::mutex> hold(lock);
        high = engine();
        low = engine();
    }
    // This clears the top nibble of the third group and sets it to 4; the next line forces the top
    // two bits of the fourth group to binary 10.
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL; // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;   // the variant of RFC 4122
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

// Integer division rounds down: 23 of 25 gives 92, and 2 of 3 gives 66. With no answers the check
// fails instead of dividing by zero.
int quizTotal(int correct, int answered)
{
    QUORVEL_CHECK(answered >= 1);
    return correct * 100 / answered;
}

// The grade goes by the count of right answers, not the points. In a run of 25, 20 right is
// exactly 80 points, where GOOD begins.
std::string_view gradeOf(int correct)
{
    if (correct >= 25)
        return "BEST";
    if (correct >= 20)
        return "GOOD";
    return "BAD";
}

ShareBand shareBand(const CaseTally &tally)
{
    if (tally.answered <= 0)
        return ShareBand::Unseen;
    // Compared in whole numbers: 4 of 5 is exactly 80 %.
    if (tally.right * 100 >= 80 * tally.answered)
        return ShareBand::Good;
    if (tally.right * 100 >= 50 * tally.answered)
        return ShareBand::Fair;
    return ShareBand::Poor;
}

// The percentage is rounded half up by adding half the divisor: 2 of 3 gives (200 + 1) / 3 = 67,
// and 12 of 15 gives 80.
std::string tallyText(const CaseTally &tally)
{
    if (tally.answered <= 0)
        return "未做";
    return std::to_string(tally.right) + "/" + std::to_string(tally.answered) + " " +
           std::to_string((tally.right * 100 + tally.answered / 2) / tally.answered) + "%";
}

const std::vector<CaseGroup> &chartGroups()
{
    // As the chart stands: normal and sinus rhythms, the ectopic rhythms by where they arise, the
    // conduction disorders, and the others.
    static const std::vector<CaseGroup> groups = {
        {"正常", {16}},
        {"窦性心律", {15, 14, 13, 12}},
        {"房性", {1, 2, 3, 4}},
        {"交界性", {17, 18, 19}},
        {"室性", {5, 6, 7, 8, 9, 10}},
        {"传导过速", {27}},
        {"传导阻滞", {20, 21, 22, 23, 24, 25}},
        {"其它", {11, 26}},
    };
    return groups;
}

// A title with no blank is returned whole. Otherwise the name begins after the first run of
// blanks, so two blanks after the number are skipped as well as one.
std::string rhythmName(int caseNumber)
{
    const std::string_view title = caseRecord(caseNumber).title;
    // "病历5  室性早搏": what follows the case's number and its blanks.
    std::size_t at = title.find(' ');
    if (at == std::string_view::npos)
        return std::string(title);
    while (at < title.size() && title[at] == ' ')
        ++at;
    return std::string(title.substr(at));
}

// Cards are placed at their case number minus one. Rhythms with no card stay 0/0, and a later card
// for the same rhythm replaces an earlier one.
CaseTallies practiceTallies(const std::vector<PracticeCard> &cards)
{
    CaseTallies tallies{};
    for (const PracticeCard &c : cards)
        tallies[static_cast<std::size_t>(rhythmNumber(c.rhythm) - 1)] = {c.answered, c.right};
    return tallies;
}

int rhythmNumber(ecg::Rhythm rhythm) { return caseTeaching(rhythm).number; }

std::optional<ecg::Rhythm> rhythmOfNumber(int caseNumber)
{
    const CaseRecord *record = findCase(caseNumber);
    if (!record)
        return std::nullopt;
    return record->trace.rhythm;
}

// The apostrophe goes in before the quoting test, so "-1,2" becomes "'-1,2" and is then quoted. A
// quote inside a cell is doubled: a"b becomes "a""b".
std::string csvCell(std::string_view text)
{
    std::string cell(text);
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' || cell[0] == '\t' ||
                          cell[0] == '\r'))
        cell.insert(cell.begin(), '\'');
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvHeader()
{
    std::string line = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < kCsvColumns.size(); ++i) {
        if (i > 0)
            line += ',';
        line += kCsvColumns[i];
    }
    return line + "\r\n";
}

namespace {

// Every cell, empty ones too, goes through csvCell, so the comma count matches the header for any
// row.
std::string csvLine(std::span<const std::string> cells)
{
    std::string line;
    bool first = true;
    for (const std::string &cell : cells) {
        if (!first)
            line += ',';
        first = false;
        line += csvCell(cell);
    }
    return line + "\r\n";
}

} // namespace

// Options are 1-based, so chosen and right must lie in 1 … 4 to index the question's captions.
std::string csvRow(const AnswerRecord &a)
{
    const QuizQuestion &q = quizQuestion(a.question);
    const auto caption = [&](int option) {
        // The captions as the quiz shows them, without the blanks some of them are padded with.
        std::string_view text = q.captions[static_cast<std::size_t>(option - 1)];
        // Each pass drops one blank, from the front while there is one, then from the back, until
        // neither end has a blank.
        while (!text.empty() && (text.front() == ' ' || text.back() == ' '))
            text = text.front() == ' ' ? text.substr(1) : text.substr(0, text.size() - 1);
        return std::string(text);
    };
    const std::string cells[] = {a.id,
                                 isoText(a.when),
                                 "quiz",
                                 a.runId,
                                 std::to_string(a.question),
                                 std::to_string(a.caseNumber),
                                 rhythmName(a.caseNumber),
                                 caption(a.chosen),
                                 caption(a.right),
                                 a.correct ? "1" : "0",
                                 std::to_string(a.answerMs)};
    return csvLine(cells);
}

// The question cell stays empty. The right cell repeats the name of the rhythm shown, and chosen
// goes through its case number like every other rhythm name.
std::string csvRow(const PracticeAnswerRecord &a)
{
    const int shown = rhythmNumber(a.rhythm);
    const std::string cells[] = {a.id,
                                 isoText(a.when),
                                 "practice",
                                 a.sessionId,
                                 "",
                                 std::to_string(shown),
                                 rhythmName(shown),
                                 rhythmName(rhythmNumber(a.chosen)),
                                 rhythmName(shown),
                                 a.correct ? "1" : "0",
                                 std::to_string(a.answerMs)};
    return csvLine(cells);
}
