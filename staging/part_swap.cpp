#include "part_swap.h"

#include "io_result_code.h"
#include "run_end.h"
#include "swap_record.h"

namespace {

// Whether the target's name is there but leads to no file (a link to a file still to be made):
// then that file is made, where the link's folder lets it be followed, and takes the data.
void MakeThroughLink(const std::string& target) {
    FileIdentity itself;
    FileIdentity followed;
    if (!GetNameIdentity(target.c_str(), FALSE, &itself) ||
        GetNameIdentity(target.c_str(), TRUE, &followed) ||
        GetLastError() != ERROR_FILE_NOT_FOUND) {
        return;
    }
    HANDLE made = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
    CloseHandle(made);
}

bool TargetsUnchanged(const std::vector<PartPlacement>& parts) {
    for (const PartPlacement& part : parts) {
        if ((part.identity && !SameTarget(part.identity, IdentityOf(part.target))) ||
            !StagingNameIsHeld(part)) {
            return false;
        }
    }
    return true;
}

// A part written into its old file (one with other names, on another volume, in a folder
// that may not be written) needs room for the new content: taken for every such part before
// the first part changes, so that a disk too full fails while the old backup is whole.
void ReserveSpace(const std::vector<PartPlacement>& parts) {
    for (const PartPlacement& part : parts) {
        if (!ReserveRoomToPlace(part.held, part.target.c_str())) {
            RuntimeErrorStop(IoResultCode(GetLastError()));
        }
    }
}

std::optional<SwapRecord> RecordOf(const std::vector<PartPlacement>& parts) {
    std::string folder = FolderOf(parts.front().target);
    std::optional<FileIdentity> folderIdentity = FolderIdentity(folder);
    if (!folderIdentity) {
        return std::nullopt;
    }
    SwapRecord record;
    record.folder = *folderIdentity;
    for (const PartPlacement& part : parts) {
        RecordedPart recorded;
        recorded.target = NameOf(part.target);
        recorded.staging = RecordedName(folder, part.staging);
        std::optional<TargetIdentity> target =
            part.identity ? part.identity : IdentityOf(part.target);
        if (!target || !GetFileIdentity(part.held, &recorded.stagingFile) ||
            FolderOf(part.target) != folder) {
            return std::nullopt;
        }
        recorded.targetExisted = target->exists;
        recorded.targetFile = target->file;
        record.parts.push_back(recorded);
    }
    return record;
}

}  // namespace

bool SameTarget(const std::optional<TargetIdentity>& a, const std::optional<TargetIdentity>& b) {
    return a && b && a->exists == b->exists && (!a->exists || a->file == b->file);
}

void PlaceOrStop(HANDLE held, const std::string& staging, const std::string& target) {
    MakeThroughLink(target);
    if (!PlaceHeldFile(held, staging.c_str(), target.c_str())) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
}

std::optional<TargetIdentity> IdentityOf(const std::string& target) {
    TargetIdentity identity;
    if (GetNameIdentity(target.c_str(), TRUE, &identity.file)) {
        identity.exists = true;
        return identity;
    }
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
        return identity;
    }
    return std::nullopt;
}

bool StagingNameIsHeld(const PartPlacement& part) {
    FileIdentity held;
    FileIdentity named;
    return part.held == INVALID_HANDLE_VALUE ||
           (GetFileIdentity(part.held, &held) &&
            GetNameIdentity(part.staging.c_str(), FALSE, &named) && held == named);
}

bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onPlacing)(bool recorded)) {
    if (!TargetsUnchanged(parts)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    ReserveSpace(parts);
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::optional<SwapRecord> record = parts.size() > 1 ? RecordOf(parts) : std::nullopt;
    std::string recordPath =
        record ? SwapRecordPath(record->folder, record->parts.front().target) : "";
    // Without a record (no state folder) the swap still goes on: only kill -9 is unguarded.
    // A record left under the same name by an older swap into this backup is replaced.
    bool recorded = !recordPath.empty() && WriteSwapRecord(recordPath, *record);
    onPlacing(recorded);
    for (const PartPlacement& part : parts) {
        PlaceOrStop(part.held, part.staging, part.target);
    }
    if (recorded) {
        DeleteFileA(recordPath.c_str());
    }
    SetConsoleCtrlHandler(nullptr, FALSE);
    return true;
}
