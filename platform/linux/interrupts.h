// Ctrl-C, SIGTERM and SIGHUP while the port is open: the run ends at once, after the handlers
// registered with SetConsoleCtrlHandler have cleaned up. Outside port waits a signal is noted
// and acted on at the next wait, or when the port closes.
#pragma once

#include <cstdint>

void WatchInterrupts();
void StopWatchingInterrupts();

// poll() on one descriptor that wakes for a signal; a noted signal ends the run here.
int PollPort(int fd, short events, short& revents, int64_t timeoutMs);
