// What reading the line's error counts costs per block: zelpull reads them twice a frame (at
// its start and once the 129 bytes are in), one TIOCGICOUNT each.
#pragma once

#include <string>

struct LineCountsCost {
    bool ok = false;
    std::string device;    // what was read
    bool counted = false;  // whether it keeps counts (a pseudo-terminal does not)
    double perReadNs = 0;
};

// The cost on `device`, or on a pseudo-terminal when it is "".
LineCountsCost MeasureLineCounts(const std::string& device, unsigned reads);
