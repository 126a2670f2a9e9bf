// Ctrl-C, SIGTERM and SIGHUP from the port's opening on: the run ends, after the handlers
// registered with SetConsoleCtrlHandler have cleaned up. While the port is open it ends at the
// next wait, or when the port closes; after that at the next box or dialog, or before the
// signals are held off.
#pragma once

#include <cstdint>

void WatchInterrupts();
void StopWatchingInterrupts();

// Ends the run as above when a signal has been noted.
void EndIfInterrupted();

// poll() on one descriptor that wakes for a signal; a noted signal ends the run here.
int PollPort(int fd, short events, short& revents, int64_t timeoutMs);
