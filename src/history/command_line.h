#pragma once

#include <string>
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
    enum class Action { Start, Help, ExportHistory, PrintCasebook, BadUsage };
    Action action = Action::Start;
    std::string file;    // the file of --export-history or --print-casebook
    std::string problem; // what was wrong, for BadUsage
};

// `arguments` without the program's name. Qt's own options (-platform, -display, …) are taken out
// by Qt before this sees them, as they are for a start without options.
CommandLine parseCommandLine(const std::vector<std::string> &arguments);

// The usage text, ending in a line break.
std::string usageText(const std::string &program);
