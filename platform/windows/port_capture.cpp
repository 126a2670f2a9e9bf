// The open port: ZEL_CAPTURE records its opening, speed and bytes as on Linux, the
// programs' control handlers are watched while it is open, and a slow adapter is explained
// once its speed is set.
// The wrappers call the real functions and record only what concerns the open port;
// CreateFileA opens any path through its W form, and a port as the person chose it
// (port_choice.h).
#include <cctype>
#include <optional>
#include <string>

#include "adapter_latency.h"

#include "capture.h"
#include "interrupts.h"
#include "port_choice.h"
#include "port_explanation.h"
#include "status_wait.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

HANDLE capturedPort = INVALID_HANDLE_VALUE;
std::string capturedName;
bool latencyChecked = false;  // the timer is explained at the first speed set only

bool IsPortName(LPCSTR name) {
    if (name == nullptr) {
        return false;
    }
    std::string text(name);
    if (text.rfind("\\\\.\\", 0) == 0) {
        return true;
    }
    return text.size() > 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

bool IsCapturedPort(HANDLE handle) {
    return handle != INVALID_HANDLE_VALUE && handle == capturedPort;
}

}  // namespace

HANDLE ZelCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD creation, DWORD flags, HANDLE templateFile) {
    if (!FitsAnsiPath(name)) {
        return INVALID_HANDLE_VALUE;
    }
    bool port = IsPortName(name);
    std::string path = port ? PortToOpen(name) : name;
    if (!port && IsStagingName(path)) {
        flags |= FILE_ATTRIBUTE_HIDDEN;  // and so also when it replaces a hidden one
    }
    auto open = [&] {
        return CreateFileW(SystemWideFromAnsi(path).c_str(), access, share, security, creation,
                           flags, templateFile);
    };
    HANDLE handle = open();
    if (handle == INVALID_HANDLE_VALUE && port) {
        DWORD error = GetLastError();
        std::optional<std::string> chosen;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            chosen = ChoosePresentPort(name);
        }
        if (chosen) {
            path = *chosen;
            handle = open();
            error = GetLastError();
        }
        if (handle == INVALID_HANDLE_VALUE) {
            ExplainFailure(PortRefusal(path, error));
            SetLastError(error);
        }
    }
    if (handle != INVALID_HANDLE_VALUE && port) {
        capturedPort = handle;
        capturedName = path;
        latencyChecked = false;
        WatchInterrupts();
        CaptureOpen(name);
        SetLastError(ERROR_SUCCESS);
    }
    return handle;
}

BOOL ZelReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    BOOL done = ReadFile(file, buffer, toRead, read, overlapped);
    if (done && read != nullptr && *read > 0 && IsCapturedPort(file)) {
        StatusWaitIsOver();
        CaptureBytes(true, static_cast<const BYTE*>(buffer), *read);
    }
    return done;
}

BOOL ZelWriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                  LPOVERLAPPED overlapped) {
    TakeTurn();
    BOOL done = WriteFile(file, buffer, toWrite, written, overlapped);
    GiveTurn();
    if (done && written != nullptr && IsCapturedPort(file)) {
        CaptureBytes(false, static_cast<const BYTE*>(buffer), *written);
    }
    return done;
}

BOOL ZelSetCommState(HANDLE port, LPDCB dcb) {
    BOOL done = SetCommState(port, dcb);
    if (done && IsCapturedPort(port)) {
        CaptureBaudRate(dcb->BaudRate);
        if (!latencyChecked) {
            latencyChecked = true;
            AdviseOnLatency(capturedName, dcb->BaudRate);
        }
    }
    return done;
}

BOOL ZelCloseHandle(HANDLE object) {
    if (IsCapturedPort(object)) {
        capturedPort = INVALID_HANDLE_VALUE;
        StopWatchingInterrupts();
        PortClosedForLatencyFix();
    }
    TakeTurn();
    BOOL done = CloseHandle(object);
    GiveTurn();
    return done;
}
