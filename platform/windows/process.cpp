// The process's arguments: the run-time has split the command line already, in the ANSI
// code page, as Windows programs get it.
#include "windows_api.h"

std::vector<std::string> CommandLineToArgvA(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
