// The error counts a serial driver keeps for its line, and the fault that tests put in them:
// a pseudo-terminal keeps none, so ZEL_LINE_ERRORS makes them rise at chosen bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32.h"

struct HandleObject;

struct LineCounts {
    uint32_t frame = 0;
    uint32_t overrun = 0;     // the UART's own buffer
    uint32_t bufOverrun = 0;  // the driver's buffer
    uint32_t parity = 0;
    uint32_t brk = 0;
};

// The kinds whose count changed from `before` to `now`, as ClearCommError's CE_ flags. A count
// that wrapped round still changed.
DWORD RisenErrors(const LineCounts& before, const LineCounts& now);

// The driver's counts for the port, or none where it keeps none (ENOTTY, EINVAL).
std::optional<LineCounts> DriverLineCounts(int fd);

// One rise of ZEL_LINE_ERRORS: every read from the port that delivers a byte at a position
// from `from` to `to` (counted from 0 over the run's reads) raises the count of `kind` once.
struct LineFault {
    DWORD kind = 0;  // one CE_ flag
    uint64_t from = 0;
    uint64_t to = 0;
};

// "kind@from", "kind@from-to" or "kind@from-" (to the end), separated by commas; kind is
// frame, overrun, rxover, parity or break. Nothing for a text that does not fit.
std::optional<std::vector<LineFault>> ParseLineFaults(const std::string& text);

// The faults applied to `counts` for a read of `bytes` at `position`.
void RaiseFaultCounts(const std::vector<LineFault>& faults, uint64_t position, uint64_t bytes,
                      LineCounts& counts);

// The run's fault: the counts it has raised so far (zero without ZEL_LINE_ERRORS), and a read
// from the port of `bytes` bytes.
const LineCounts& FaultLineCounts();
void CountLineFaultRead(DWORD bytes);

// The line's error counts as they stand now, where ClearCommError counts from.
void RememberLineCounts(HandleObject& port);
