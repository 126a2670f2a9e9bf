#include "received_files.h"

#include <optional>
#include <vector>

#include "backup_image.h"
#include "error_numbers.h"
#include "io_result_code.h"
#include "message_box.h"
#include "notice.h"
#include "own_calls.h"
#include "part_swap.h"
#include "program_identity.h"
#include "run_end.h"
#include "run_record.h"
#include "short_text.h"
#include "transfer_mode.h"

namespace {

// The files this run created and will delete unless kept: one for each target received into,
// in order. The temporary file is among them once made; until then only its name is known.
struct ReceivedFile {
    std::string target;
    std::string path;
    std::optional<TargetIdentity> identity;  // what the target's name led to at the start
};
std::string temporaryFile;
std::vector<ReceivedFile> stagingFiles;
HANDLE openStaging = INVALID_HANDLE_VALUE;  // the staging file being written, if any

// "~ZELTEMP-<process>-<counter>.TMP" in the private temporary folder.
std::string TemporaryPath(int32_t counter) {
    return TemporaryFolder() + "~ZELTEMP-" +
           NumberText(static_cast<int32_t>(GetCurrentProcessId())) + "-" + NumberText(counter) +
           ".TMP";
}

// A staging file made new, noted in the run's record before it is made, so that what kill -9
// leaves of it a later run removes.
HANDLE CreateNoted(const std::string& path, HANDLE model) {
    NoteRunFile(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, model);
    if (file != INVALID_HANDLE_VALUE) {
        NoteRunFileMade(file);
        SetLastError(ERROR_SUCCESS);
    }
    return file;
}

// A new file in the temporary folder that no other run has: the process number tells runs
// apart, the counter steps past files that an earlier run of the same number left.
HANDLE CreateUniqueTemporary(std::string& path) {
    if (TemporaryFolder().empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    for (int32_t counter = 1;; ++counter) {
        path = TemporaryPath(counter);
        HANDLE file = CreateNoted(path, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS ||
            counter == 1000) {
            return file;
        }
    }
}

// ".name.zelpart" beside the target; ".name-2.zelpart" and on when that name is taken.
std::string BesidePathOf(const std::string& receiveTarget, int32_t counter) {
    size_t slash = receiveTarget.find_last_of(kPathSeparator);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string suffix = counter == 1 ? "" : "-" + NumberText(counter);
    return receiveTarget.substr(0, nameStart) + "." + receiveTarget.substr(nameStart) + suffix +
           ".zelpart";
}

// A new staging file beside the target, made by this run alone: a file or link already under
// a name (another user's, in a shared folder) is never used; the next name is tried instead.
// It is private, or has the rights of `model` (the target), before any data are written.
HANDLE CreateBesideStaging(const std::string& receiveTarget, HANDLE model, std::string& path) {
    for (int32_t counter = 1;; ++counter) {
        path = BesidePathOf(receiveTarget, counter);
        HANDLE file = CreateNoted(path, model);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS ||
            counter == 1000) {
            return file;
        }
    }
}

// A target received into again (as a fuzzer's does) keeps one entry, with its newest file.
void Remember(const std::string& receiveTarget, const std::string& path,
              const std::optional<TargetIdentity>& identity = std::nullopt) {
    for (ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            staging.path = path;
            staging.identity = identity;
            return;
        }
    }
    stagingFiles.push_back({receiveTarget, path, identity});
}

std::optional<TargetIdentity> IdentityAtStart(const std::string& receiveTarget) {
    for (const ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            return staging.identity;
        }
    }
    return std::nullopt;
}

// The data of a target whose name changed are kept where the user sees them.
void KeepFromChangedTarget(const std::string& target) {
    NumberedMessage refusal = FailureMessage(Ansi("CHYBA! Nelze uložit soubor "), target,
                                             static_cast<int32_t>(ERROR_SHARING_VIOLATION));
    refusal.meaning = kNameLeadsElsewhereMeaning;
    ShowBox(refusal, kStyleError);
    std::string kept = KeepIncompleteText(target);
    ShowNotice(ProgramTitle(kThisProgram),
               JoinText({Ansi("Přijatá data zůstala v souboru "), kept}));
}

// Windows deletes no file that is still open: the staging file being written goes first.
void CloseOpenStaging() {
    if (openStaging != INVALID_HANDLE_VALUE) {
        CloseHandle(openStaging);
        openStaging = INVALID_HANDLE_VALUE;
    }
}

void DiscardReceived() {
    CloseOpenStaging();
    DeleteReceiveTargets();
    EndRunRecord();
}

BOOL WINAPI DiscardOnInterrupt(DWORD) {
    DiscardReceived();
    // Not handled: the run still ends, which on Windows only a FALSE here lets happen.
    return FALSE;
}

}  // namespace

std::string TemporaryFolder() {
    char buffer[kShortTextMax + 1];
    DWORD length = GetTempPathA(kShortTextMax, buffer);
    return (length == 0 || length >= kShortTextMax) ? "" : std::string(buffer, length);
}

std::string TemporaryFileName() {
    temporaryFile = TemporaryPath(1);
    return temporaryFile;
}

bool IsTemporaryFile(const std::string& receiveTarget) {
    return !temporaryFile.empty() && receiveTarget == temporaryFile;
}

std::string StagingPathOf(const std::string& receiveTarget) {
    for (const ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            return staging.path;
        }
    }
    return IsTemporaryFile(receiveTarget) ? receiveTarget : BesidePathOf(receiveTarget, 1);
}

HANDLE CreateStagingFile(const std::string& receiveTarget) {
    if (IsTemporaryFile(receiveTarget)) {
        std::string path;
        openStaging = CreateUniqueTemporary(path);
        if (openStaging != INVALID_HANDLE_VALUE) {
            Remember(receiveTarget, path);
        }
        return openStaging;
    }
    // A target that exists must be one we could write, as creating it in place would need.
    HANDLE existing =
        CreateFileA(receiveTarget.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    bool exists = existing != INVALID_HANDLE_VALUE;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return INVALID_HANDLE_VALUE;
    }
    bool plainFile = !exists || GetFileType(existing) == FILE_TYPE_DISK;
    if (exists) {
        CloseHandle(existing);
    }
    // The target is what the name leads to now: the data go there or nowhere.
    std::optional<TargetIdentity> identity = IdentityOf(receiveTarget);
    std::string path;
    HANDLE staging = INVALID_HANDLE_VALUE;
    if (plainFile) {
        // The staging file takes the target's rights from the start: no one who may not read
        // the target reads its new content.
        HANDLE model = exists ? CreateFileA(receiveTarget.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, 0, nullptr)
                              : INVALID_HANDLE_VALUE;
        bool modelled = model != INVALID_HANDLE_VALUE;
        staging = CreateBesideStaging(receiveTarget, modelled ? model : nullptr, path);
        DWORD error = GetLastError();
        if (modelled) {
            CloseHandle(model);
        }
        if (staging == INVALID_HANDLE_VALUE &&
            (!exists || (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT))) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    if (staging == INVALID_HANDLE_VALUE) {
        staging = CreateUniqueTemporary(path);
    }
    if (staging != INVALID_HANDLE_VALUE) {
        Remember(receiveTarget, path, identity);
    }
    openStaging = staging;
    return staging;
}

void CloseStagingFile(BufferedFile& file) {
    openStaging = INVALID_HANDLE_VALUE;
    CloseBuffered(file);
}

void ReportUncreatableTarget(const std::string& receiveTarget) {
    Fatal(FailureMessage(Ansi("CHYBA! Nelze vytvořit soubor "), receiveTarget,
                         IoResultCode(GetLastError())));
}

bool PutReceivedInPlace(const std::string& receiveTarget, TransferMode mode) {
    if (IsTemporaryFile(receiveTarget)) {
        return true;
    }
    std::vector<PartPlacement> parts;
    std::string path = receiveTarget;
    do {
        parts.push_back({path, StagingPathOf(path), IdentityAtStart(path)});
    } while (mode == kCompleteBackup && RaisePartCharacter(path));
    if (SwapPartsInPlace(parts, [] { stagingFiles.clear(); })) {
        return true;
    }
    for (const PartPlacement& part : parts) {
        KeepFromChangedTarget(part.target);
    }
    return false;
}

void DeleteReceiveTargets() {
    for (const ReceivedFile& staging : stagingFiles) {
        DeleteFileA(staging.path.c_str());
    }
}

void DiscardReceivedAtEarlyEnd() {
    SetConsoleCtrlHandler(DiscardOnInterrupt, TRUE);
    BeforeEarlyEnd(DiscardReceived);
}

std::string KeepIncompleteText(const std::string& receiveTarget) {
    std::string staging = StagingPathOf(receiveTarget);
    if (IsTemporaryFile(receiveTarget)) {
        KeepRunFile(staging);
        return staging;
    }
    if (MoveFileExA(staging.c_str(), receiveTarget.c_str(), 0)) {
        return receiveTarget;
    }
    // The target was there before the run: the part goes beside it, where it can be seen.
    for (int32_t counter = 1; counter <= 100; ++counter) {
        std::string visible =
            receiveTarget + (counter == 1 ? "" : "-" + NumberText(counter)) + ".zelpart";
        if (MoveFileExA(staging.c_str(), visible.c_str(), 0)) {
            return visible;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    KeepRunFile(staging);
    return staging;
}

bool MoveReceivedFile(const std::string& source, const std::string& destination,
                      BOOL failIfExists) {
    if (!CopyFileA(source.c_str(), destination.c_str(), failIfExists)) {
        return false;
    }
    DeleteFileA(source.c_str());
    return true;
}
