// The statistics report: transfer rate and block repeats, shown when `Debug` is 1; below it,
// the blocks repeated for a line error and the kinds seen.
#pragma once

#include <cstdint>

struct TransferStatistics {
    uint32_t blocks = 0;
    uint32_t repeats = 0;
    uint32_t startTick = 0;
    uint32_t endTick = 0;
    uint32_t lineRepeats = 0;  // of the repeats, those for a line error (line_errors.h)
    uint32_t lineErrors = 0;   // the kinds of line error seen, as CE_ flags
};

// GetTickCount for the end of a transfer, one past the start when the two fall together.
uint32_t EndTickAfter(uint32_t startTick);

// Bytes per second with every block counted as 128 bytes, in 32-bit arithmetic throughout.
uint32_t TransferRate(const TransferStatistics& statistics);

void ShowStatisticsReport(const TransferStatistics& statistics);
