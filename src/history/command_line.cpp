#include "history/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's own options, which every Qt program takes (-platform xcb, -style, -reverse…): left to Qt.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
    "style", "stylesheet", "session", "title", "qwindowtitle", "qwindowicon", "name"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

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
constexpr std::array<FileOption, 2> kFileOptions = {{
    {"--export-history", CommandLine::Action::ExportHistory},
    {"--print-casebook", CommandLine::Action::PrintCasebook},
}};

// The file option `argument` names, alone or as "--option=FILE"; null for any other argument.
const FileOption *fileOption(const std::string &argument)
{
    for (const FileOption &option : kFileOptions) {
        const std::string_view a(argument);
        if (a == option.name || (a.starts_with(option.name) && a.size() > option.name.size() && a[option.name.size()] == '='))
            return &option;
    }
    return nullptr;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    const auto bad = [](std::string problem) {
        return CommandLine{CommandLine::Action::BadUsage, {}, std::move(problem)};
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (a == "--help" || a == "-h") {
            return {CommandLine::Action::Help, {}, {}};
        } else if (const FileOption *option = fileOption(a)) {
            const std::string name(option->name);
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
            if (file.empty())
                return bad(name + " needs a file name");
            line.action = option->action;
            line.file = file;
        } else if (const std::string_view qt = qtOptionName(a);
                   std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), qt) != kQtOptionsWithValue.end()) {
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
    return line;
}

std::string usageText(const std::string &program)
{
    return "Usage: " + program + " [OPTION]\n"
           "The ECG monitoring course. Without options the course starts.\n"
           "\n"
           "  --export-history FILE.csv  write every quiz and practice answer kept in the learner history\n"
           "                             to FILE.csv\n"
           "                             (UTF-8 with a byte-order mark, one row per answer) and end;\n"
           "                             no display needed\n"
           "  --print-casebook FILE.pdf  write the case book (every case, strips at true scale) as a PDF\n"
           "                             and end; no display needed\n"
           "  --help                     print this help and end\n"
           "\n"
           "The history is kept in $XDG_DATA_HOME/Quorvel/history.sqlite\n"
           "(~/.local/share/Quorvel/history.sqlite when XDG_DATA_HOME is not set).\n"
           "Exit status: 0 on success, 1 on a failure, 2 on bad usage.\n";
}
