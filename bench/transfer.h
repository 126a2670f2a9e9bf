// One transfer of a real program against zelsim on a pseudo-terminal, checked byte for byte,
// with the device's timings of every exchange and the program's peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchanges.h"

struct TransferSetup {
    std::string program;                 // "zelpull" or "zelpush"
    std::vector<std::string> arguments;  // its command line
    std::vector<std::string> device;     // zelsim's action and files: "send", "a.ze0", ...
    // Files (in `directory`) that must be equal afterwards: what went in, what came out.
    std::vector<std::pair<std::string, std::string>> same;
    std::string directory;             // holds the files; the run's own files go there too
    bool pace = false;                 // zelsim --pace
    int adapterLatencyMs = 0;          // zelsim --adapter-latency; 0: none
    std::string programPath;           // runs instead of the program in binDir when set
    std::vector<std::string> wrapper;  // runs the program, e.g. valgrind and its options
};

struct TransferResult {
    bool ok = false;
    std::string problem;  // when not ok
    ExchangeFigures figures;
    long peakKiB = 0;
    uint32_t baud = 0;  // as the program set the line
};

TransferResult RunTransfer(const std::string& binDir, const TransferSetup& setup);
