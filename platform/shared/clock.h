// The monotonic clock, for the layers' own waits and time stamps, and on Linux for the device
// emulator's and the benchmark's too.
#pragma once

#include <cstdint>

// Nanoseconds since some fixed point; never goes back.
int64_t MonotonicNs();
// Milliseconds on the same clock.
inline int64_t MonotonicMs() {
    return MonotonicNs() / 1'000'000;
}
