// The monotonic clock, for the layer's own waits and time stamps.
#pragma once

#include <cstdint>

// Nanoseconds since some fixed point; never goes back.
int64_t MonotonicNs();
