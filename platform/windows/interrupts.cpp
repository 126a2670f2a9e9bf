// Ctrl-C and the console's closing, as on Linux: the programs' handlers run while the port
// is open, and only then (after the transfer a Ctrl-C at the save dialog ends the run and
// deletes nothing). Windows runs a control handler on a thread of its own: the calls its
// clean-up could cut into (a write, a close) take turns with it, and once it has begun, the
// main thread's next such call waits for the process's end.
#include "interrupts.h"

#include <vector>

#include "ctrl_handlers.h"
#include "questions.h"
#include "windows_api.h"

namespace {

bool watching = false;

CRITICAL_SECTION& Turn() {
    static CRITICAL_SECTION section;
    static const bool ready = [] {
        InitializeCriticalSection(&section);
        return true;
    }();
    (void)ready;
    return section;
}

BOOL WINAPI RunHandlers(DWORD type) {
    EnterCriticalSection(&Turn());  // kept: the run ends after this
    const std::vector<PHANDLER_ROUTINE>& handlers = CtrlHandlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it)(type)) {
            LeaveCriticalSection(&Turn());  // handled: the run goes on
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

BOOL ZelSetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (handler == nullptr) {
        return SetConsoleCtrlHandler(nullptr, add);
    }
    if (add) {
        AddCtrlHandler(handler);
    } else {
        RemoveCtrlHandler(handler);
    }
    return TRUE;
}

void WatchInterrupts() {
    if (!watching) {
        watching = SetConsoleCtrlHandler(RunHandlers, TRUE) != 0;
    }
}

void StopWatchingInterrupts() {
    if (watching) {
        SetConsoleCtrlHandler(RunHandlers, FALSE);
        watching = false;
    }
}

void TakeTurn() {
    EnterCriticalSection(&Turn());
}

void GiveTurn() {
    LeaveCriticalSection(&Turn());
}

void EndAsCtrlC() {
    if (!watching || !RunHandlers(CTRL_C_EVENT)) {
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
}

// The handlers clean up as for the console's closing, then the run ends.
void EndUnanswered() {
    RunHandlers(CTRL_CLOSE_EVENT);
    ExitProcess(125);
}
