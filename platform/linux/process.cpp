// The process: its arguments in Windows-1250, its number, its end.
#include <unistd.h>

#include <cstdio>

#include "own_calls.h"
#include "status_line.h"
#include "text_boundary.h"
#include "user_folders.h"
#include "win32.h"

std::vector<std::string> ReadProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(AnsiFromSystem(argv[i]));
    }
    return arguments;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

void ExitProcess(UINT exitCode) {
    ClearStatusLine();  // no progress window outlives the run
    RemoveFreshTemporaryFolder();
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}
