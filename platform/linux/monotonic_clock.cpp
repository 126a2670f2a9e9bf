// The monotonic clock on Linux: a library of its own, so that the device emulator and the
// benchmark time with the same clock as the layer.
#include <time.h>

#include "clock.h"

int64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
