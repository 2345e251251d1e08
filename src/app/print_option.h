#pragma once

#include <string>

struct CommandLine;

// `quorvel --print-casebook FILE.pdf` (parsed with the program's other options): writes the case
// book and ends, with no window and no display. Exit status 0 once the file is written, 1 with one
// line naming the file and the reason when it cannot be. Nothing of printing is loaded or done
// unless asked for. `program` is the name messages begin with, `argv0` the program's argv[0].
int printCaseBook(const std::string &program, const std::string &file, char *argv0);

// `quorvel --print-worksheet FILE.pdf [--strips N] [--seed S] [--cases LIST]`: writes a worksheet
// of fresh practice strips and ends, as --print-casebook does; without a seed, a random one.
int printWorksheet(const std::string &program, const CommandLine &line, char *argv0);
