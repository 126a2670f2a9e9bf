// Putting the files of a completed transfer in place, the four parts of a complete backup as
// one step: interrupting signals wait until the last part is in place, and a record in the
// user's state folder (swap_record.h) lets a later run finish a swap that kill -9 or a power
// cut stopped (finish_swap.h), so that the parts are all old or all new.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_identity.h"
#include "win32.h"

// What a target's name led to (links followed): no file, or the file with this identity.
struct TargetIdentity {
    bool exists = false;
    FileIdentity file;
};

// A received file the run holds open, the name it has, the target it is to become, and what
// the target's name led to when the transfer began.
struct PartPlacement {
    std::string target;
    std::string staging;
    std::optional<TargetIdentity> identity;
    HANDLE held = INVALID_HANDLE_VALUE;
};

// What `target` names now, links followed; none when that cannot be told.
std::optional<TargetIdentity> IdentityOf(const std::string& target);

// Whether both name the same file, or both no file; false when either cannot be told.
bool SameTarget(const std::optional<TargetIdentity>& a, const std::optional<TargetIdentity>& b);

// Whether the staging file's name still leads to the file the run holds.
bool StagingNameIsHeld(const PartPlacement& part);

// Puts the held staging files in place of their targets, in order; stops the run like a
// failed write when one cannot be put there. False, with nothing changed and
// ERROR_SHARING_VIOLATION, when a target's name leads elsewhere than when the transfer began
// (a new link, another file, a swapped folder) or a staging file's name no longer leads to
// the file the run holds: nothing is written through it. `onPlacing` runs right before the
// first part is placed, with whether a record is on the disk: from then on the handles are
// the swap's, and with a record the staging files are the record's, which an early end must
// leave alone. The swap's record is noted in the run's record as a file the run makes.
bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onPlacing)(bool recorded));

// The last step of writing a target: the held file goes in place of it (PlaceHeldFile), the
// file a link to nothing names made first. Its failure stops the run like a failed write.
void PlaceOrStop(HANDLE held, const std::string& staging, const std::string& target);
