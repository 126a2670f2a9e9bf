// Zelsever on a complete backup against cat of its four part files into one file.
#pragma once

#include <cstdint>
#include <string>

struct SplitResult {
    bool ok = false;
    std::string problem;
    int64_t splitNs = 0;  // best of the runs
    int64_t catNs = 0;    // best of the runs
    long peakKiB = 0;
};

// A 1 MiB backup with `sections` sections sharing the image after the directory.
SplitResult RunSplitting(const std::string& binDir, const std::string& directory, unsigned sections,
                         unsigned runs);
