#include "finish_swap.h"

#include "backup_image.h"
#include "notice.h"
#include "part_swap.h"
#include "program_identity.h"
#include "short_text.h"
#include "swap_record.h"

namespace {

// A part of a record as it stands now: still to be placed (its staging file held open), or
// placed already; mismatched when the files are no longer the ones the record was made for.
struct PartNow {
    bool mismatched = false;
    bool busy = false;  // held by a run that is placing it now
    HANDLE held = INVALID_HANDLE_VALUE;
};

PartNow LookAtPart(const std::string& folder, const RecordedPart& part) {
    PartNow now;
    std::string staging = PathOfRecorded(folder, part.staging);
    std::optional<TargetIdentity> target = IdentityOf(folder + part.target);
    HANDLE held = CreateFileA(staging.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
        now.busy = true;
        return now;
    }
    if (held == INVALID_HANDLE_VALUE) {
        // Placed before the interruption: the target is the staging file, or the old file
        // that took its content.
        bool placed = GetLastError() == ERROR_FILE_NOT_FOUND && target && target->exists &&
                      (target->file == part.stagingFile ||
                       (part.targetExisted && target->file == part.targetFile));
        now.mismatched = !placed;
        return now;
    }
    FileIdentity stagingNow;
    bool fits = GetFileIdentity(held, &stagingNow) && stagingNow == part.stagingFile &&
                SameTarget(target, TargetIdentity{part.targetExisted, part.targetFile});
    if (!fits) {
        CloseHandle(held);
        now.mismatched = true;
        return now;
    }
    now.held = held;
    return now;
}

void FinishRecorded(const std::string& recordPath, const std::string& folder,
                    const std::string& firstTarget, const SwapRecord& record) {
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::vector<PartNow> parts;
    bool mismatched = false;
    bool busy = false;
    for (const RecordedPart& part : record.parts) {
        parts.push_back(LookAtPart(folder, part));
        mismatched = mismatched || parts.back().mismatched;
        busy = busy || parts.back().busy;
    }
    if (mismatched || busy) {
        for (const PartNow& part : parts) {
            if (part.held != INVALID_HANDLE_VALUE) {
                CloseHandle(part.held);
            }
        }
        SetConsoleCtrlHandler(nullptr, FALSE);
        if (busy) {
            return;  // the run that made the record is still at it
        }
        DeleteFileA(recordPath.c_str());
        ShowNotice(ProgramTitle(kThisProgram),
                   JoinText({Ansi("Nedokončené uložení zálohy "), firstTarget,
                             Ansi(" nebylo dokončeno: její soubory se mezitím změnily. Soubory "
                                  "zůstaly, jak jsou.")}));
        return;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].held != INVALID_HANDLE_VALUE) {
            PlaceOrStop(parts[i].held, PathOfRecorded(folder, record.parts[i].staging),
                        folder + record.parts[i].target);
        }
    }
    DeleteFileA(recordPath.c_str());
    SetConsoleCtrlHandler(nullptr, FALSE);
}

void FinishInterruptedSwap(const std::string& firstTarget) {
    std::string folder = FolderOf(firstTarget);
    std::optional<FileIdentity> folderIdentity = FolderIdentity(folder);
    if (!folderIdentity) {
        return;
    }
    std::string recordPath = SwapRecordPath(*folderIdentity, NameOf(firstTarget));
    std::optional<SwapRecord> record =
        recordPath.empty() ? std::nullopt : ReadSwapRecord(recordPath);
    // A record of another folder or part under the same hash is not this backup's.
    if (!record || record->folder != *folderIdentity || record->parts.empty() ||
        record->parts.front().target != NameOf(firstTarget)) {
        return;
    }
    FinishRecorded(recordPath, folder, firstTarget, *record);
}

}  // namespace

void FinishSwapOfBackup(const std::string& anyPart) {
    if (!PartOfPath(anyPart)) {
        return;
    }
    for (uint32_t part = 0; part < kPartCount; ++part) {
        FinishInterruptedSwap(PartPath(anyPart, part));
    }
}
