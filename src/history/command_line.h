#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's command line, one convention for every option: `--help` prints the usage and
// ends with status 0; an option that does its work without a window does it without a display and
// ends with 0 on success or 1 on a failure (one line naming the file and the reason); anything the
// program does not understand prints what was wrong and the usage, and ends with 2. Without
// options the program starts as usual.

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
    enum class Action { Start, Help, ExportHistory, PrintCasebook, PrintWorksheet, BadUsage };
    Action action = Action::Start;
    std::string file;    // the file of --export-history, --print-casebook or --print-worksheet
    std::string problem; // what was wrong, for BadUsage
    // --print-worksheet's: how many strips, from which seed (none: a random one), over the
    // rhythms of which cases (none: all), in the order given, each once.
    int strips = 12;
    std::optional<std::uint64_t> seed;
    std::vector<int> cases;
};

inline constexpr int kWorksheetStripsFewest = 1;
inline constexpr int kWorksheetStripsMost = 60;

// The case numbers of a list such as "3,4,20-23" (numbers and ranges from low to high, separated
// by commas, each a case of the chart): in the order given, each once. Nothing when malformed.
std::optional<std::vector<int>> parseCaseList(std::string_view list);

// `arguments` without the program's name. Qt's own options (-platform, -display, …) are taken out
// by Qt before this sees them, as they are for a start without options.
CommandLine parseCommandLine(const std::vector<std::string> &arguments);

// The usage text, ending in a line break.
std::string usageText(const std::string &program);
