// Zelpull, Zelpush and Zelsever are windowed programs, so that a start from the Start menu,
// a file type or Explorer opens no console beside their boxes. Started from a console, they
// write to that one: the usage, the version, the status line and the explanations appear
// where the command was typed. A standard handle the parent set (a pipe, a file) stays as it
// is; only the ones a windowed program gets without one go to the console.
#include "console.h"

#include <cstdio>

#include "windows_api.h"

namespace {

bool attached = false;
bool looked = false;

bool Unset(HANDLE handle) {
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
           GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

void UseConsole(DWORD which, const wchar_t* device, FILE* stream, const wchar_t* mode) {
    if (!Unset(GetStdHandle(which))) {
        return;
    }
    HANDLE console =
        CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;
    }
    SetStdHandle(which, console);
    // The run-time's stream too (the script mode's complaints use it).
    FILE* reopened = nullptr;
    _wfreopen_s(&reopened, device, mode, stream);
}

}  // namespace

void AttachParentConsole() {
    if (looked) {
        return;
    }
    looked = true;
    // A console program has one already (access denied): nothing to attach.
    attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0 || GetLastError() == ERROR_ACCESS_DENIED;
    if (!attached) {
        return;
    }
    UseConsole(STD_INPUT_HANDLE, L"CONIN$", stdin, L"r");
    UseConsole(STD_OUTPUT_HANDLE, L"CONOUT$", stdout, L"w");
    UseConsole(STD_ERROR_HANDLE, L"CONOUT$", stderr, L"w");
}

bool HasConsole() {
    AttachParentConsole();
    return attached;
}
