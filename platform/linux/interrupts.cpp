#include "interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "ctrl_handlers.h"
#include "progress_window.h"
#include "questions.h"
#include "status_display.h"
#include "win32.h"

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t noted = 0;
bool watching = false;
// A pipe the handler writes to, so that a signal that comes just before a wait still wakes it.
// Cheaper per wait than blocking the signals around it.
int wakeRead = -1;
int wakeWrite = -1;

void Note(int signal) {
    int saved = errno;
    noted = signal;
    const char byte = 0;
    [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
    errno = saved;
}

// The handlers registered with SetConsoleCtrlHandler clean up, newest first, then the run ends.
[[noreturn]] void EndAfterHandlers(DWORD event, UINT exitCode) {
    const std::vector<PHANDLER_ROUTINE>& handlers = CtrlHandlers();
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
        (*handler)(event);
    }
    ExitProcess(exitCode);
}

[[noreturn]] void EndForSignal(int signal) {
    EndStatusLineInterrupted();
    EndAfterHandlers(signal == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT,
                     128 + static_cast<UINT>(signal));
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    // Without a handler: the interrupting signals are held off, and come once let through. One
    // that came before they are held off ends the run first.
    if (handler == nullptr) {
        if (add) {
            EndIfInterrupted();
        }
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kSignals) {
            sigaddset(&held, signal);
        }
        sigprocmask(add ? SIG_BLOCK : SIG_UNBLOCK, &held, nullptr);
        return TRUE;
    }
    if (add) {
        AddCtrlHandler(handler);
    } else {
        RemoveCtrlHandler(handler);
    }
    return TRUE;
}

void WatchInterrupts() {
    if (watching) {
        return;
    }
    watching = true;
    int ends[2];
    if (wakeRead < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    for (int signal : kSignals) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = Note;  // no SA_RESTART: a wait returns at once
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void StopWatchingInterrupts() {
    if (!watching) {
        return;
    }
    watching = false;
    // The signals stay noted after the port closes: the run's end at its next question, or
    // before it puts files in place, still removes what it made.
    EndIfInterrupted();
}

void EndIfInterrupted() {
    if (noted != 0) {
        EndForSignal(noted);
    }
}

void EndUnanswered() {
    EndAfterHandlers(CTRL_CLOSE_EVENT, 125);
}

int PollPort(int fd, short events, short& revents, int64_t timeoutMs) {
    if (noted != 0) {
        EndForSignal(noted);
    }
    // The progress window's end wakes the wait too: its Cancel ends the run as Ctrl-C does.
    pollfd entries[3] = {
        {fd, events, 0}, {wakeRead, POLLIN, 0}, {ProgressWindowWatch(), POLLIN, 0}};
    // poll() takes an int of milliseconds: a longer wait (a setting of weeks) goes in pieces,
    // and a wait with a countdown on the status line in steps that redraw it.
    int ready = 0;
    int64_t left = timeoutMs;
    for (;;) {
        int64_t slice = StatusWaitSliceMs();
        int64_t piece = left < 0 ? slice : slice < 0 ? left : std::min(left, slice);
        int limit = piece < 0 ? -1 : static_cast<int>(std::min<int64_t>(piece, INT_MAX));
        ready = poll(entries, entries[2].fd < 0 ? 2 : 3, limit);
        if (ready > 0 && entries[2].fd >= 0 && entries[2].revents != 0) {
            if (ProgressWindowCancelled()) {
                EndForSignal(SIGINT);
            }
            entries[2] = {-1, 0, 0};
            if (--ready == 0) {
                continue;  // the window's end was all: the wait goes on
            }
        }
        if (ready != 0 || (left >= 0 && (left -= limit) <= 0)) {
            break;
        }
        StatusWaitGoesOn();
    }
    int err = errno;
    if (noted != 0) {
        EndForSignal(noted);
    }
    revents = entries[0].revents;
    if (revents != 0) {
        StatusWaitIsOver();
    }
    errno = err;
    return ready < 0 ? ready : (revents != 0 ? 1 : 0);
}
