// The statistics report: transfer rate and block repeats, shown when `Debug` is 1.
#pragma once

#include <cstdint>

struct TransferStatistics {
    uint32_t blocks = 0;
    uint32_t repeats = 0;
    uint32_t startTick = 0;
    uint32_t endTick = 0;
};

// GetTickCount for the end of a transfer, one past the start when the two fall together.
uint32_t EndTickAfter(uint32_t startTick);

// Bytes per second with every block counted as 128 bytes, in 32-bit arithmetic throughout.
uint32_t TransferRate(const TransferStatistics& statistics);

void ShowStatisticsReport(const TransferStatistics& statistics);
