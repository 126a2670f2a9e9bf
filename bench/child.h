// Starting the programs under test as child processes and waiting for them, with their peak
// memory from wait4.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ChildSpec {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> environment;  // set on top of ours
    std::string directory;                                         // empty: ours
    int input = -1;   // becomes standard input; -1: /dev/null
    int output = -1;  // standard output; -1: /dev/null
    int errors = -1;  // standard error; -1: /dev/null
    int cpu = -1;     // the only processor it may run on; -1: any
};

struct ChildEnd {
    int exitCode = -1;  // 128 + signal when killed
    bool timedOut = false;
    long peakKiB = 0;  // ru_maxrss
};

pid_t StartChild(const ChildSpec& child);
// Runs `body` in a forked child, whose exit code is what it gives; `cpu` as in ChildSpec.
pid_t StartForked(const std::function<int()>& body, int cpu = -1);
// The processors the two ends of an exchange keep to, so that every run of every side meets
// the same placement instead of whatever the scheduler chose that time: -1 on a machine with
// a single processor.
int DeviceCpu();
int ProgramCpu();
// Waits up to `timeoutMs`; a child still running then is killed.
ChildEnd AwaitChild(pid_t pid, int timeoutMs);

// The executable `name` on PATH, or "".
std::string FindOnPath(const std::string& name);
