// The process's arguments: split from the UTF-16 command line as the run-time would split
// it, so that a name with letters of no ANSI code page arrives whole and is remembered.
#include "wide_text.h"
#include "windows_api.h"

std::vector<std::string> CommandLineToArgvA(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(AnsiFromSystemWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}
