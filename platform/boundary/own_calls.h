// Calls of this system's own, not of Win32, that each layer implements for the programs
// beside win32.h.
#pragma once

#include <string>
#include <vector>

// The process's arguments in Windows-1250, without the program's own path: on Windows from
// the UTF-16 command line, on Linux as the run-time splits them.
std::vector<std::string> ReadProgramArguments(int argc, char** argv);

// The separator of folders in the paths the programs make on this system.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif
