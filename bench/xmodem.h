// lrzsz's XMODEM with 128-byte blocks and CRC (sx to rx -c) over a pair of pseudo-terminals
// joined by a relay, as a null-modem cable would join two ports. Its data span compares with
// the span of the programs' exchanges: neither counts starting up or ending.
#pragma once

#include <cstdint>
#include <string>

struct XmodemResult {
    bool ok = false;
    bool missing = false;  // sx or rx not installed
    std::string problem;
    int64_t wallNs = 0;      // from starting both to both ended
    int64_t dataSpanNs = 0;  // from the first block to the answer to the last
    unsigned naks = 0;       // from the receiver: blocks (or the end) asked for again
};

// Sends `file` (in `directory`) and checks that it arrived whole; both are stopped when they
// are not done after `deadlineMs`.
XmodemResult RunXmodem(const std::string& directory, const std::string& file, int deadlineMs);
