// Running a helper program to its end without a shell, each argument passed as it stands.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    int exitCode = -1;  // -1 when it did not end by itself
    std::string output;
    std::string errors;
};

// Runs argv[0] (looked up in PATH) with standard input from /dev/null, and collects what it
// writes on standard output and standard error. It gets `environment` ("NAME=value" each)
// when one is given, else the program's own.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {});

// The null-ended list of pointers that posix_spawn takes for its arguments and environment;
// valid while `strings` lives.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& strings);

// Whether `program` is an executable file in one of PATH's folders.
bool FoundInPath(const std::string& program);
