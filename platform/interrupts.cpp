/*
 * Maps SIGINT, SIGTERM and SIGHUP onto the Win32 console-control model while the port is open.
 * WatchInterrupts installs a handler that only notes the signal. Later, outside signal context,
 * PollPort or StopWatchingInterrupts finds the noted signal, runs the handlers added through
 * SetConsoleCtrlHandler newest first, and ends the process with 128 plus the signal's number.
 * PollPort keeps the signals blocked except inside ppoll, so a signal either ends the run before
 * the wait or wakes it.
 */
#include "interrupts.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "win32.h"

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t noted = 0;
bool watching = false;
// The actions in force before WatchInterrupts, in the order of kSignals; StopWatchingInterrupts
// puts them back.
struct sigaction previous[3];
std::vector<PHANDLER_ROUTINE> handlers;

void Note(int signal) {
    noted = signal;
}

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

[[noreturn]] void EndForSignal(int signal) {
    // SIGINT becomes CTRL_C_EVENT; SIGTERM and SIGHUP both become CTRL_CLOSE_EVENT.
    DWORD event = signal == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
        (*handler)(event);
    }
    ExitProcess(128 + static_cast<UINT>(signal));
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (add) {
        handlers.push_back(handler);
    } else {
        // Removes only the first matching entry, so a handler added twice must be removed twice.
        for (auto it = handlers.begin(); it != handlers.end(); ++it) {
            if (*it == handler) {
                handlers.erase(it);
                break;
            }
        }
    }
    return TRUE;
}

void WatchInterrupts() {
    if (watching) {
        return;
    }
    watching = true;
    noted = 0;
    for (int i = 0; i < 3; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = Note;  // no SA_RESTART: a wait returns at once
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

void StopWatchingInterrupts() {
    if (!watching) {
        return;
    }
    watching = false;
    for (int i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    if (noted != 0) {
        EndForSignal(noted);
    }
}

int PollPort(int fd, short events, short& revents, int64_t timeoutMs) {
    // The signals stay blocked from the check to the wait, so none slips in between.
    sigset_t watched = WatchedSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &watched, &before);
    if (noted != 0) {
        EndForSignal(noted);
    }
    pollfd entry{fd, events, 0};
    // A timeout of 1500 ms gives 1 s and 500000000 ns; a negative one waits with no limit.
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    // ppoll waits under the mask from before the block, so the signals get through only during the
    // wait, and one arriving then makes it return early.
    int ready = ppoll(&entry, 1, timeoutMs < 0 ? nullptr : &limit, &before);
    // errno is saved before sigprocmask and handed back with the result.
    int err = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (noted != 0) {
        EndForSignal(noted);
    }
    revents = entry.revents;
    errno = err;
    return ready;
}
