// Program frame: which of the three programs runs, and its title, the caption of its boxes.
#pragma once

#include <string>

enum class Program { Zelpull, Zelpush, Zelsever };

// Which program this is; each program defines it once.
extern const Program kThisProgram;

std::string ProgramTitle(Program program);
