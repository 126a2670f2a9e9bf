// Running a helper program to its end without a shell, each argument passed as it stands.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    int exitCode = -1;  // -1 when it did not end by itself
    std::string output;
    std::string errors;
    int signal = 0;  // the ending signal that ended it early (RunChildUntilSignal)
};

// Runs argv[0] (looked up in PATH) with standard input from /dev/null, and collects what it
// writes on standard output and standard error. It gets `environment` ("NAME=value" each)
// when one is given, else the program's own.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {});

// The same for a helper that waits for a person (a desktop dialog): an ending signal (SIGINT,
// SIGTERM, SIGHUP) that comes meanwhile ends the helper at once, instead of waiting until the
// person answers; the signal is then passed on to what the process had set for it, and named
// in `signal`. A signal the process ignores is left ignored.
ChildResult RunChildUntilSignal(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment = {});

// The null-ended list of pointers that posix_spawn takes for its arguments and environment;
// valid while `strings` lives.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& strings);

// Whether `program` is an executable file in one of PATH's folders.
bool FoundInPath(const std::string& program);
