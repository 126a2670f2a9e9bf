// The process: its arguments in Windows-1250, its number and its end.
#include <unistd.h>

#include <cstdio>

#include "status_line.h"
#include "text_boundary.h"
#include "win32.h"

std::vector<std::string> CommandLineToArgvA(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(AnsiFromUtf8(argv[i]));
    }
    return arguments;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

void ExitProcess(UINT exitCode) {
    ClearStatusLine();  // no progress window outlives the run
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}
