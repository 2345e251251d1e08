/*
 * Turns the program's arguments into a CommandLine: an action (start, help, bad usage, or one of
 * three file options that do their work and end), the file, and the worksheet's strip count, seed
 * and case list. parseCommandLine walks the arguments once, left to right. Worksheet options are
 * gathered in `given` and checked against the action only after the loop, so they may stand before
 * or after --print-worksheet. Qt's own options, with their values, are skipped so that Qt can take
 * them. Any failure returns a fresh BadUsage line carrying a problem text, never the partly filled
 * one.
 */
#include "history/command_line.h"

#include "common/case_count.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

// Qt's own options, which every Qt program takes (-platform xcb, -style, -reverse…): left to Qt.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
    "style", "stylesheet", "session", "title", "qwindowtitle", "qwindowicon", "name"};
// These take no value, so only the flag itself is skipped.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// Strips one or two leading dashes and anything from '=' on: "--style=fusion" gives "style",
// "-reverse" gives "reverse". An argument without a leading dash gives an empty view, which
// matches no Qt option.
std::string_view qtOptionName(const std::string &argument)
{
    std::string_view name(argument);
    if (name.rfind("--", 0) == 0)
        name.remove_prefix(2);
    else if (name.rfind("-", 0) == 0)
        name.remove_prefix(1);
    else
        return {};
    return name.substr(0, name.find('='));
}

// The options that do their work on one file and end.
struct FileOption {
    std::string_view name;
    CommandLine::Action action;
};
constexpr std::array<FileOption, 3> kFileOptions = {{
    {"--export-history", CommandLine::Action::ExportHistory},
    {"--print-casebook", CommandLine::Action::PrintCasebook},
    {"--print-worksheet", CommandLine::Action::PrintWorksheet},
}};

// The options that go with --print-worksheet, each with a value.
constexpr std::array<std::string_view, 3> kWorksheetOptions = {"--strips", "--seed", "--cases"};

// Whether `argument` is option `name`, alone or as "--option=VALUE".
bool isOption(std::string_view argument, std::string_view name)
{
    // The '=' check keeps "--seedling" from counting as "--seed", while "--seed=5" does.
    return argument == name || (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=');
}

// The file option `argument` names, alone or as "--option=FILE"; null for any other argument.
const FileOption *fileOption(const std::string &argument)
{
    // The pointer is into the constexpr table, so it outlives the call.
    for (const FileOption &option : kFileOptions)
        if (isOption(argument, option.name))
            return &option;
    return nullptr;
}

// Like fileOption, for the worksheet's options; the pointer is to the table's own string_view,
// which parseCommandLine compares and keeps in `given`.
const std::string_view *worksheetOption(const std::string &argument)
{
    for (const std::string_view &name : kWorksheetOptions)
        if (isOption(argument, name))
            return &name;
    return nullptr;
}

// Takes only text that from_chars reads to its very end: "12" gives 12, while "", " 12", "+1",
// "12a" and values out of Number's range give nullopt; for an unsigned Number "-1" fails too.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text)
{
    Number n{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

// A whole number from 1 to kCaseCount; "0" or one above the count gives nullopt.
std::optional<int> caseNumber(std::string_view text)
{
    const std::optional<int> n = wholeNumber<int>(text);
    if (!n || *n < 1 || *n > kCaseCount)
        return std::nullopt;
    return n;
}

} // namespace

// Comma-separated items, each a case number or a range "low-high": "3,4,20-23" gives 3, 4, 20, 21,
// 22, 23. An empty list, an empty item ("3,,4" or a trailing comma), a reversed range "5-3" or
// "3-4-5" (its high part "4-5" is no number) fails the whole list.
std::optional<std::vector<int>> parseCaseList(std::string_view list)
{
    std::vector<int> cases;
    // Drops duplicates and keeps first appearances in order: "4,3-5" gives 4, 3, 5.
    const auto add = [&](int n) {
        if (std::find(cases.begin(), cases.end(), n) == cases.end())
            cases.push_back(n);
    };
    while (true) {
        // With no comma left, find gives npos and substr takes the rest as the last item.
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const std::optional<int> n = caseNumber(item);
            if (!n)
                return std::nullopt;
            add(*n);
        } else {
            const std::optional<int> low = caseNumber(item.substr(0, dash)), high = caseNumber(item.substr(dash + 1));
            if (!low || !high || *low > *high)
                return std::nullopt;
            for (int n = *low; n <= *high; ++n)
                add(n);
        }
        if (comma == std::string_view::npos)
            return cases;
        list.remove_prefix(comma + 1);
    }
}

CommandLine parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    // A new CommandLine, so that nothing parsed before the error is carried into it.
    const auto bad = [](std::string problem) {
        CommandLine usage;
        usage.action = CommandLine::Action::BadUsage;
        usage.problem = std::move(problem);
        return usage;
    };
    std::vector<std::string_view> given; // the worksheet's options, to check once the action is known
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        // Ends the parse at once: arguments after it go unchecked, while a bad one before it has
        // already returned.
        if (a == "--help" || a == "-h") {
            CommandLine help;
            help.action = CommandLine::Action::Help;
            return help;
        } else if (const std::string_view *option = worksheetOption(a)) {
            const std::string name(*option);
            if (std::find(given.begin(), given.end(), *option) != given.end())
                return bad(name + " given twice");
            given.push_back(*option);
            std::string value;
            // The separate value is taken even if it begins with '-' (unlike a file name), so
            // "--seed -1" reaches wholeNumber and fails there.
            if (a == name) {
                if (i + 1 >= arguments.size())
                    return bad(name + " needs a value");
                value = arguments[++i];
            } else {
                // "--seed=" gives an empty value, which the checks below reject.
                value = a.substr(a.find('=') + 1);
            }
            if (*option == "--strips") {
                const std::optional<int> n = wholeNumber<int>(value);
                if (!n || *n < kWorksheetStripsFewest || *n > kWorksheetStripsMost)
                    return bad("--strips takes a number from 1 to 60, not \"" + value + "\"");
                line.strips = *n;
            } else if (*option == "--seed") {
                // The optional seed is left empty on bad text, and that emptiness is what the next
                // line tests.
                line.seed = wholeNumber<std::uint64_t>(value);
                if (!line.seed)
                    return bad("--seed takes a whole number from 0 to 18446744073709551615, not \"" + value + "\"");
            } else {
                std::optional<std::vector<int>> cases = parseCaseList(value);
                if (!cases)
                    return bad("--cases takes case numbers from 1 to 27 such as 3,4,20-23, not \"" + value + "\"");
                line.cases = std::move(*cases);
            }
        } else if (const FileOption *option = fileOption(a)) {
            const std::string name(option->name);
            // Only one file option may be given: a second of the same kind is reported as given
            // twice, one of another kind as standing alone.
            if (line.action != CommandLine::Action::Start)
                return bad(line.action == option->action ? name + " given twice" : name + " stands alone");
            std::string file;
            if (a == name) {
                // An option where the file should be is the file forgotten ("./-x.csv" names such a file).
                if (i + 1 >= arguments.size() || arguments[i + 1].rfind("-", 0) == 0)
                    return bad(name + " needs a file name");
                file = arguments[++i];
            } else {
                file = a.substr(a.find('=') + 1);
            }
            // Reached by "--print-casebook=" with nothing after the '='.
            if (file.empty())
                return bad(name + " needs a file name");
            line.action = option->action;
            line.file = file;
        } else if (const std::string_view qt = qtOptionName(a);
                   std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), qt) != kQtOptionsWithValue.end()) {
            // "-style fusion" carries its value in the next argument, which is skipped here;
            // "-style=fusion" carries it inline. Skipping past the last argument just ends the
            // loop.
            if (a.find('=') == std::string::npos)
                ++i; // its value
        } else if (std::find(kQtFlags.begin(), kQtFlags.end(), qt) != kQtFlags.end()) {
            continue;
        } else if (a.rfind("-", 0) == 0 && a != "-") {
            return bad("unknown option " + a);
        } else {
            return bad("unexpected argument " + a);
        }
    }
    // Checked only once every argument is read, since --print-worksheet may come after its
    // options.
    if (!given.empty() && line.action != CommandLine::Action::PrintWorksheet)
        return bad(std::string(given.front()) + " goes with --print-worksheet");
    return line;
}

// The usage text shown for --help and with usage errors; it lists the same options and limits the
// parser checks.
std::string usageText(const std::string &program)
{
    return "Usage: " + program + " [OPTION]\n"
           "       " + program + " --print-worksheet FILE.pdf [--strips N] [--seed S] [--cases LIST]\n"
           "The ECG monitoring course. Without options the course starts.\n"
           "\n"
           "  --export-history FILE.csv  write every quiz and practice answer kept in the learner history\n"
           "                             to FILE.csv\n"
           "                             (UTF-8 with a byte-order mark, one row per answer) and end;\n"
           "                             no display needed\n"
           "  --print-casebook FILE.pdf  write the case book (every case, strips at true scale) as a PDF\n"
           "                             and end; no display needed\n"
           "  --print-worksheet FILE.pdf write a worksheet of fresh practice strips at true scale, two to a\n"
           "                             page, with lines for the answers and the answer key on the last\n"
           "                             page, and end; no display needed\n"
           "    --strips N               N strips, 1 to 60 (12 without it)\n"
           "    --seed S                 the sheet drawn from seed S (0 to 18446744073709551615): the same\n"
           "                             seed gives the same sheet; without it a random seed, printed in\n"
           "                             the sheet's header\n"
           "    --cases LIST             the rhythms of these cases of the chart, such as 3,4,20-23\n"
           "                             (all 27 without it)\n"
           "  --help                     print this help and end\n"
           "\n"
           "The history is kept in $XDG_DATA_HOME/Quorvel/history.sqlite\n"
           "(~/.local/share/Quorvel/history.sqlite when XDG_DATA_HOME is not set).\n"
           "Exit status: 0 on success, 1 on a failure, 2 on bad usage.\n";
}
