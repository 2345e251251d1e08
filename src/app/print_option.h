#pragma once

#include <optional>

// `quorvel --print-casebook FILE.pdf` writes the case book and ends, with no window and no display:
// exit status 0 once the file is written, 1 with one line naming the file and the reason when it
// cannot be, 2 with the usage for arguments that do not fit. Nothing when the arguments do not
// ask for the case book; nothing of printing is loaded or done then.
std::optional<int> runPrintOption(int argc, char *argv[]);

// The option's line of the program's usage.
inline constexpr const char *kPrintCasebookUsage = "  --print-casebook FILE.pdf  write the case book (every case, strips at true scale) as a PDF\n";
