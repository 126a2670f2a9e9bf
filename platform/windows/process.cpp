// The process's arguments: split from the UTF-16 command line as the run-time would split
// it, so that a name with letters of no ANSI code page arrives whole and is remembered. It is
// every program's first call: the console a windowed program writes to is found here too.
#include "adapter_latency.h"
#include "console.h"
#include "own_calls.h"
#include "wide_text.h"
#include "windows_api.h"

std::vector<std::string> ReadProgramArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The elevated run that sets an adapter's latency timer does that alone, unseen.
    if (wide != nullptr && count == 3 && std::wstring(wide[1]) == kLatencyFixSwitch) {
        ExitProcess(SetLatencyTimerToOne(wide[2]));
    }
    AttachParentConsole();
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(AnsiFromSystemWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}
