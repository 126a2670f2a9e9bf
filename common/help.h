// --help and --version, as a Linux command answers them: on standard output, before anything
// else happens, and the run ends with exit code 0. Every other argument is the program's own
// (a file really named --help is given as ./--help).
#pragma once

#include <string>
#include <vector>

#include "program_identity.h"
#include "transfer_mode.h"

// The usage text of this program, UTF-8; each program defines it once, in its usage.cpp,
// and ends it with its system's part (usage_end.h).
extern const std::string kUsage;

void AnswerHelpOrVersion(const std::vector<std::string>& arguments, const std::string& usage);

// The usage's line of the switches that select `mode`, and what they select.
std::string SwitchUsageLine(TransferMode mode, const std::string& meaning);
// The usage's settings of zelpull or zelpush: where they are read from, and the keys of the
// section [ZEL] that `program` reads, with their defaults.
std::string SettingsUsage(Program program);
