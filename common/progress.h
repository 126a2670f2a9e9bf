// The progress line a transfer keeps on the terminal while it runs: bytes (and the share of
// the file when its size is known), blocks, rate and elapsed time. It is drawn only where a
// person may be watching (see status_line.h) and is gone when the transfer ends.
#pragma once

#include <cstdint>
#include <string>

struct TransferProgress {
    uint32_t blocks = 0;  // blocks moved so far in this transfer
    uint32_t bytes = 0;   // file bytes moved so far of the current file
};

// A file's transfer begins; `totalBytes` is its size, 0 when it is not known.
void StartProgress(uint32_t totalBytes);
// Redraws the line, at most a few times a second (and always when the file is complete).
void ShowProgress(const TransferProgress& progress);
// Removes the line.
void EndProgress();

// The line's text after `elapsedMs`, in the programs' code page.
std::string ProgressText(const TransferProgress& progress, uint32_t totalBytes, uint32_t elapsedMs);
