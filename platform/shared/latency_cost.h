// What a USB serial adapter's latency timer costs the exchange of 128-byte blocks: the adapter
// holds the last received bytes until its timer runs out. Both layers explain a slow timer
// with it; how to set the timer is each system's own.
#pragma once

#include <cstdint>
#include <string>

// What a latency timer adds to each block of the exchange at `baud`, against the block's
// 131 byte times on the line.
struct LatencyCost {
    int64_t lineNs = 0;     // one exchange on the line alone
    int64_t receiveNs = 0;  // receiving: the tail of each frame waits in the adapter
    int64_t sendNs = 0;     // sending: the device's request waits in the adapter
};

LatencyCost CostOfLatency(int timerMs, uint32_t baud);

// Timers above this many ms are worth a word to the user.
constexpr int kSlowLatencyMs = 2;

// The cost of a timer of `timerMs` at `baud`, one sentence of UTF-8 for the explanation: each
// block's delay receiving and sending against the line alone, and a complete backup's time.
std::string LatencyCostText(int timerMs, uint32_t baud);
