// Runs a program on a pseudo-terminal of its own, as a person at a terminal would, and types
// at it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct TerminalSession {
    pid_t pid = -1;
    int master = -1;
    std::string output;  // everything the program has written so far
};

// Starts argv[0] in `dir` with `environment` added to this process's own, less DISPLAY and
// WAYLAND_DISPLAY (so that nothing reaches the tester's desktop unless asked for); as `user`
// when that is not 0 and the tests run as root.
TerminalSession StartInTerminal(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& environment,
                                const std::string& dir, uid_t user = 0);
// Reads until `text` has been written (at or after `from` in the output), or `waitMs`
// pass; true when it came.
bool WaitForOutput(TerminalSession& session, const std::string& text, int waitMs = 10000,
                   size_t from = 0);
void TypeKeys(TerminalSession& session, const std::string& keys);
// Waits for the end (killing the program after `waitMs`); the exit code, or -1.
int FinishTerminal(TerminalSession& session, int waitMs = 10000);
