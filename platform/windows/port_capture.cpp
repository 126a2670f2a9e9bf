// The open port: ZEL_CAPTURE records its opening, speed and bytes as on Linux, the
// programs' control handlers are watched while it is open, and a slow adapter is explained
// once its speed is set.
// The wrappers call the real functions and record only what concerns the open port;
// CreateFileA opens any path through its W form, and a port as the setting names it, or
// while that one is absent as the person chose it (port_choice.h). It never asks: the
// program does afterwards (ChoosePresentPortInstead).
#include <cctype>
#include <optional>
#include <string>

#include "adapter_latency.h"

#include "capture.h"
#include "explanation.h"
#include "interrupts.h"
#include "own_calls.h"
#include "port_choice.h"
#include "port_explanation.h"
#include "serial_devices.h"
#include "status_wait.h"
#include "text_boundary.h"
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
    auto open = [&](const std::string& path) {
        return CreateFileW(SystemWideFromAnsi(path).c_str(), access, share, security, creation,
                           flags, templateFile);
    };
    if (!IsPortName(name)) {
        HANDLE file = open(name);
        bool made = creation == CREATE_NEW || creation == CREATE_ALWAYS;
        if (file != INVALID_HANDLE_VALUE && made && templateFile != nullptr) {
            DWORD error = GetLastError();
            KeepAskedMarks(file, flags);  // a staging file stays hidden beside a visible target
            SetLastError(error);
        }
        return file;
    }
    // A port chosen in this run stands in at once, as it did when it was chosen.
    std::optional<std::string> chosenNow = PortChosenInThisRun(name);
    PortAttempt attempt{name, chosenNow.value_or(PortDevicePath(name)), ""};
    HANDLE handle = open(attempt.tried);
    DWORD error = GetLastError();
    // A port chosen earlier stands in only while the port set is absent: USB adapters change
    // their numbers, and the one set may be back.
    bool remembered = false;
    if (handle == INVALID_HANDLE_VALUE && PortIsMissing(error) && !chosenNow) {
        if (std::optional<std::string> choice = RememberedPort(name);
            choice && *choice != attempt.tried) {
            handle = open(*choice);
            DWORD choiceError = GetLastError();
            if (handle != INVALID_HANDLE_VALUE || !PortIsMissing(choiceError)) {
                attempt.tried = *choice;
                error = choiceError;
                remembered = true;
            } else {
                attempt.lostChoice = *choice;
            }
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        HoldPortRefusal(attempt, error);
        SetLastError(error);
        return handle;
    }
    if (remembered) {
        ExplainFailure(SubstitutePort(name, attempt.tried, Substitute::kOpened));
    }
    capturedPort = handle;
    capturedName = attempt.tried;
    latencyChecked = false;
    WatchInterrupts();
    CaptureOpen(name);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

std::string OpenedPortName(const std::string& portName) {
    return capturedName.empty()
               ? portName
               : AnsiFromUtf8(Utf8FromWide(BarePortName(WideFromAnsi(capturedName))));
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
