// Putting the files of a completed transfer in place, the four parts of a complete backup as
// one step: interrupting signals wait until the last part is in place, and a record in the
// user's state folder lets the next run into the same target finish a swap that kill -9
// or a power cut stopped, so that the parts are all old or all new.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32.h"

// What a target's name led to: no file, or the file with this volume and index.
struct TargetIdentity {
    bool exists = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// A received file, the target it is to become, and what the target's name led to when the
// transfer began (none for a swap that a record finishes).
struct PartPlacement {
    std::string target;
    std::string staging;
    std::optional<TargetIdentity> identity;
};

// What `target` names now, links followed; none when that cannot be told.
std::optional<TargetIdentity> IdentityOf(const std::string& target);

// Puts the staging files in place of their targets, in order; stops the run like a failed
// write when one cannot be put there. False, with nothing changed and ERROR_SHARING_VIOLATION,
// when a target's name leads elsewhere than when the transfer began (a new link, another file,
// a swapped folder): nothing is written through it. `onRecorded` runs once the record is on the
// disk: from then on the staging files are the record's, which an early end must leave alone.
bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onRecorded)());

// Finishes the swap that an earlier run into `firstTarget` left recorded, if any.
void FinishInterruptedSwap(const std::string& firstTarget);

// The records of unfinished swaps and the staging files they name: theirs until a run
// finishes them. A record cut short is none.
std::vector<std::string> FilesOfUnfinishedSwaps();
