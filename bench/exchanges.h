// The exchanges of one session as the device side timed them, and the figures made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Times in ns, `start` and `end` from the first request (zelsim --timings writes these).
struct ExchangeTime {
    int64_t start = 0;
    int64_t turnaround = 0;
    int64_t end = 0;
};

// False when the file cannot be read or holds fewer than two exchanges.
bool ReadExchangeTimes(const std::string& path, std::vector<ExchangeTime>& times);

// The first exchange is left out of every figure: when the device asks first, its request
// waits for the program to start.
struct ExchangeFigures {
    size_t exchanges = 0;  // counted: all but the first
    int64_t spanNs = 0;    // from the end of the first exchange to the end of the last
    int64_t turnaroundMedianNs = 0;
    int64_t turnaroundP99Ns = 0;
    // Paced runs: from the request of the second exchange to the request of the last (the
    // end block's), over `dataExchanges` exchanges of full blocks.
    size_t dataExchanges = 0;
    int64_t dataSpanNs = 0;
};

// Needs at least three exchanges for the data span, two for the rest.
ExchangeFigures FiguresOf(const std::vector<ExchangeTime>& times);
