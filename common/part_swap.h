// Putting the files of a completed transfer in place, the four parts of a complete backup as
// one step: interrupting signals wait until the last part is in place, and a record in the
// user's state folder lets a later run finish a swap that kill -9 or a power cut stopped,
// so that the parts are all old or all new. Every program that reads a backup finishes its
// swap first.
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

// How the run that makes a file notes it in its own record: `beforeMaking` with its path
// before it is made, `made` with the file once it is, so that a later run removes what a
// kill left of it. The receiver's; given in, since the other programs make no swap.
struct MadeFileNoting {
    void (*beforeMaking)(const std::string& path);
    void (*made)(HANDLE file);
};

// What `target` names now, links followed; none when that cannot be told.
std::optional<TargetIdentity> IdentityOf(const std::string& target);

// Whether the staging file's name still leads to the file the run holds.
bool StagingNameIsHeld(const PartPlacement& part);

// Puts the held staging files in place of their targets, in order; stops the run like a
// failed write when one cannot be put there. False, with nothing changed and
// ERROR_SHARING_VIOLATION, when a target's name leads elsewhere than when the transfer began
// (a new link, another file, a swapped folder) or a staging file's name no longer leads to
// the file the run holds: nothing is written through it. `onPlacing` runs right before the
// first part is placed, with whether a record is on the disk: from then on the handles are
// the swap's, and with a record the staging files are the record's, which an early end must
// leave alone. The swap's record is noted through `noting` as a file the run makes.
bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onPlacing)(bool recorded),
                      const MadeFileNoting& noting);

// Finishes a swap of the complete backup that `anyPart` belongs to (any spelling of it, the
// swap begun at any part) that an earlier run left recorded, if any: only onto the files the
// record was made for. A record that no longer fits them is dropped, and the user is told.
// Every program runs it before it reads or writes the backup.
void FinishSwapOfBackup(const std::string& anyPart);

// The records of unfinished swaps and the staging files they name, by identity: theirs until
// a run finishes them. A record cut short is none.
std::vector<FileIdentity> FilesOfUnfinishedSwaps();
