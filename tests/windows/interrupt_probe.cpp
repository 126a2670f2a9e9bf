// The programs' control handlers as the layer runs them, for WindowsConsole.* of the Linux
// build's desktop tests: with "open" the handler is registered and a port held open while
// Ctrl-C comes; with "closed" the port is closed again first.
#include <cstring>
#include <string>

#include "text_boundary.h"
#include "win32.h"

namespace {

BOOL WINAPI Report(DWORD) {
    WriteStandardOutput("handler ran\r\n");
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    SetConsoleCtrlHandler(Report, TRUE);
    // The null device stands for the port: the layer takes any \\.\ name for one.
    HANDLE port = CreateFileA("\\\\.\\NUL", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "closed") == 0) {
        CloseHandle(port);
    }
    WriteStandardOutput("ready\r\n");
    Sleep(60000);
    WriteStandardOutput("not interrupted\r\n");
    return 0;
}
