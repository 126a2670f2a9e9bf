// Putting the files of a completed transfer in place, the four parts of a complete backup as
// one step: interrupting signals wait until the last part is in place, and a record in the
// private temporary folder lets the next run into the same target finish a swap that kill -9
// or a power cut stopped, so that the parts are all old or all new.
#pragma once

#include <string>
#include <vector>

// A received file and the target it is to become.
struct PartPlacement {
    std::string target;
    std::string staging;
};

// Puts the staging files in place of their targets, in order; stops the run like a failed
// write when one cannot be put there. `onRecorded` runs once the record is on the disk:
// from then on the staging files are the record's, which an early end must leave alone.
void SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onRecorded)());

// Finishes the swap that an earlier run into `firstTarget` left recorded, if any.
void FinishInterruptedSwap(const std::string& firstTarget);
