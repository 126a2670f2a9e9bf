/*
 * Monotonic nanoseconds from the performance counter, with its frequency read once.
 */
#include "clock.h"

#include "windows_api.h"

int64_t MonotonicNs() {
    static const int64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and remainder are scaled separately so that the count times 10^9 cannot
    // overflow. At 10 MHz, 25,000,001 ticks give 2,500,000,100 ns.
    return now.QuadPart / frequency * 1000000000 +
           now.QuadPart % frequency * 1000000000 / frequency;
}
