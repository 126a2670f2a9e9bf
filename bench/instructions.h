// Instructions a program spends per transferred block, counted by callgrind: the difference
// between a short and a long text, so that start-up and the end of the run drop out. Unlike
// times, the count does not move with the machine's load.
#pragma once

#include <cstddef>
#include <string>

struct InstructionResult {
    bool ok = false;
    bool missing = false;  // valgrind not installed
    std::string problem;
    double perBlock = 0;
};

// `program` is "zelpull" or "zelpush"; texts of `shortBytes` and `longBytes` go over.
InstructionResult CountInstructions(const std::string& binDir, const std::string& directory,
                                    const std::string& program, size_t shortBytes,
                                    size_t longBytes);
