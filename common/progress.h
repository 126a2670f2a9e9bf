// The progress a transfer shows while it runs, on the terminal's line or in the desktop's
// window (status_line.h): for a complete backup the whole backup, part by part; the bytes, the
// share and the time left where the sizes are known; blocks, rate and elapsed time; and how
// long the program still waits when the device is quiet. Gone when the transfer ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TransferProgress {
    uint32_t blocks = 0;  // blocks moved so far in this transfer
    uint32_t bytes = 0;   // file bytes moved so far of the current file
};

// What one drawing of the progress shows.
struct ProgressFigures {
    uint32_t part = 0;        // 1 to 4 in a complete backup, else 0
    uint64_t bytes = 0;       // file bytes moved, over all files so far
    uint64_t totalBytes = 0;  // of the whole transfer; 0 when not known
    uint32_t blocks = 0;
    uint32_t elapsedMs = 0;
};

// A transfer begins. `sizes` holds the size of each file it moves, or nothing when they are
// not known in advance; `firstPart` is the part number (0 to 3) of the first file of a complete
// backup, or -1 when the files are no parts.
void StartProgress(const std::vector<uint32_t>& sizes, int firstPart);
// The next file of the transfer begins.
void NextProgressFile();
// Redraws, at most a few times a second (and always when the transfer is complete).
void ShowProgress(const TransferProgress& progress);
// The program waits for the device, at most `waitMs` from now.
void ShowWaiting(uint32_t waitMs);
// Removes the line or the window.
void EndProgress();

// A size as a person reads it in Czech: "512 B", "96 kB", "1,0 MB" (kB and MB of 1024 and
// 1024 x 1024 bytes, cut down, never rounded up: a file is never shown as done too early).
std::string SizeText(uint64_t bytes);
// The text in the programs' code page, and the share done (-1 when not known).
std::string ProgressText(const ProgressFigures& figures);
int ProgressPercent(const ProgressFigures& figures);
// The text while the program waits: followed by the seconds left and WaitingTail().
std::string WaitingLead(const ProgressFigures& figures);
std::string WaitingTail();
