// --help and --version, as a Linux command answers them: on standard output, before anything
// else happens, and the run ends with exit code 0. Every other argument is the program's own
// (a file really named --help is given as ./--help).
#pragma once

#include <string>
#include <vector>

// The usage text of this program, UTF-8; each program defines it once, in its usage.cpp.
extern const std::string kUsage;
// The end that zelpull's and zelpush's usage share: the environment and the exit codes.
extern const char kTransferUsageEnd[];

void AnswerHelpOrVersion(const std::vector<std::string>& arguments, const std::string& usage);
