#include "received_files.h"

#include <optional>
#include <vector>

#include "backup_image.h"
#include "error_numbers.h"
#include "file_identity.h"
#include "io_result_code.h"
#include "message_box.h"
#include "notice.h"
#include "number_text.h"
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
// A target fixed at the start has no file yet (an empty path).
struct ReceivedFile {
    std::string target;
    std::string path;
    std::optional<TargetIdentity> identity;  // what the target's name led to at the start
    HANDLE held = INVALID_HANDLE_VALUE;      // the staging file, open until it is placed
};
std::string temporaryFile;
std::vector<ReceivedFile> stagingFiles;
HANDLE openStaging = INVALID_HANDLE_VALUE;  // the temporary file being written, if any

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
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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

ReceivedFile* EntryOf(const std::string& receiveTarget) {
    for (ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            return &staging;
        }
    }
    return nullptr;
}

// Lets the held staging file go: the name is then all the run has of it.
void Release(ReceivedFile& staging) {
    if (staging.held != INVALID_HANDLE_VALUE) {
        CloseHandle(staging.held);
        staging.held = INVALID_HANDLE_VALUE;
    }
}

void ReleaseAll() {
    for (ReceivedFile& staging : stagingFiles) {
        Release(staging);
    }
}

// A target received into again (as a fuzzer's does) keeps one entry, with its newest file;
// what the target was fixed as at the start stays.
void Remember(const std::string& receiveTarget, const std::string& path, HANDLE held,
              const std::optional<TargetIdentity>& identity = std::nullopt) {
    ReceivedFile* staging = EntryOf(receiveTarget);
    if (staging == nullptr) {
        stagingFiles.push_back({receiveTarget, path, identity, held});
        return;
    }
    Release(*staging);
    staging->path = path;
    staging->held = held;
    if (!staging->identity) {
        staging->identity = identity;
    }
}

std::optional<TargetIdentity> IdentityAtStart(const std::string& receiveTarget) {
    const ReceivedFile* staging = EntryOf(receiveTarget);
    return staging == nullptr ? std::nullopt : staging->identity;
}

// The data the run holds are written anew under a visible name beside the target, whatever
// the staging file's name leads to now; that name goes only while it still leads there.
std::string KeepHeld(const PartPlacement& part) {
    std::string kept = part.staging;
    for (int32_t counter = 1; counter <= 100; ++counter) {
        std::string visible =
            part.target + (counter == 1 ? "" : "-" + NumberText(counter)) + ".zelpart";
        if (CopyHeldFile(part.held, visible.c_str())) {
            kept = visible;
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    bool own = StagingNameIsHeld(part);
    ReceivedFile* staging = EntryOf(part.target);
    if (staging != nullptr) {
        Release(*staging);
    }
    if (own && kept != part.staging) {
        DeleteFileA(part.staging.c_str());
    }
    if (kept == part.staging) {
        KeepRunFile(kept);  // the user was told it is there: no later run takes it
    }
    return kept;
}

// The data of a target whose name changed are kept where the user sees them.
void KeepFromChangedTarget(const PartPlacement& part) {
    NumberedMessage refusal = FailureMessage(Ansi("CHYBA! Nelze uložit soubor "), part.target,
                                             static_cast<int32_t>(ERROR_SHARING_VIOLATION));
    refusal.meaning = kNameLeadsElsewhereMeaning;
    ShowBox(refusal, kStyleError);
    std::string kept =
        part.held != INVALID_HANDLE_VALUE ? KeepHeld(part) : KeepIncompleteText(part.target);
    ShowNotice(ProgramTitle(kThisProgram),
               JoinText({Ansi("Přijatá data zůstala v souboru "), kept}));
}

// From the swap on, the handles are the swap's; with a record, the files are the record's.
void OnPlacing(bool recorded) {
    if (recorded) {
        stagingFiles.clear();
        return;
    }
    for (ReceivedFile& staging : stagingFiles) {
        staging.held = INVALID_HANDLE_VALUE;
    }
}

// Windows deletes no file that is still open: the temporary file being written goes first.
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

std::string TemporaryFileName() {
    temporaryFile = TemporaryPath(1);
    return temporaryFile;
}

bool IsTemporaryFile(const std::string& receiveTarget) {
    return !temporaryFile.empty() && receiveTarget == temporaryFile;
}

std::string StagingPathOf(const std::string& receiveTarget) {
    const ReceivedFile* staging = EntryOf(receiveTarget);
    if (staging != nullptr && !staging->path.empty()) {
        return staging->path;
    }
    return IsTemporaryFile(receiveTarget) ? receiveTarget : BesidePathOf(receiveTarget, 1);
}

void FixReceiveTargets(const std::string& receiveTarget, TransferMode mode) {
    if (IsTemporaryFile(receiveTarget)) {
        return;
    }
    std::string path = receiveTarget;
    do {
        if (EntryOf(path) == nullptr) {
            stagingFiles.push_back({path, "", IdentityOf(path), INVALID_HANDLE_VALUE});
        }
    } while (mode == kCompleteBackup && RaisePartCharacter(path));
}

HANDLE CreateStagingFile(const std::string& receiveTarget) {
    if (IsTemporaryFile(receiveTarget)) {
        std::string path;
        openStaging = CreateUniqueTemporary(path);
        if (openStaging != INVALID_HANDLE_VALUE) {
            Remember(receiveTarget, path, INVALID_HANDLE_VALUE);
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
    // The target is what the name led to at the start (or leads to now, where it was not fixed
    // then): the data go there or nowhere.
    std::optional<TargetIdentity> identity = IdentityAtStart(receiveTarget);
    if (!identity) {
        identity = IdentityOf(receiveTarget);
    }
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
        Remember(receiveTarget, path, staging, identity);
    }
    return staging;
}

void CloseStagingFile(BufferedFile& file) {
    if (file.handle == openStaging) {
        openStaging = INVALID_HANDLE_VALUE;
        CloseBuffered(file);
        return;
    }
    // Held on until it is placed: written out only.
    if (!file.buffer.empty()) {
        WriteOrStop(file.handle, file.buffer.data(), static_cast<uint32_t>(file.buffer.size()));
        file.buffer.clear();
    }
    file.handle = INVALID_HANDLE_VALUE;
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
        const ReceivedFile* staging = EntryOf(path);
        HANDLE held = staging != nullptr ? staging->held : INVALID_HANDLE_VALUE;
        parts.push_back({path, StagingPathOf(path), IdentityAtStart(path), held});
    } while (mode == kCompleteBackup && RaisePartCharacter(path));
    if (SwapPartsInPlace(parts, OnPlacing, {NoteRunFile, NoteRunFileMade})) {
        return true;
    }
    for (const PartPlacement& part : parts) {
        KeepFromChangedTarget(part);
    }
    return false;
}

void DeleteReceiveTargets() {
    for (ReceivedFile& staging : stagingFiles) {
        if (staging.path.empty()) {
            continue;
        }
        // A name that leads elsewhere by now is someone else's: only the run's own file goes.
        bool own = StagingNameIsHeld({staging.target, staging.path, std::nullopt, staging.held});
        Release(staging);
        if (own) {
            DeleteFileA(staging.path.c_str());
        }
    }
}

void DiscardReceivedAtEarlyEnd() {
    SetConsoleCtrlHandler(DiscardOnInterrupt, TRUE);
    BeforeEarlyEnd(DiscardReceived);
}

std::string KeepIncompleteText(const std::string& receiveTarget) {
    ReleaseAll();  // moved by its name, which Windows refuses while it is open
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
    ReleaseAll();  // copied by its name, which Windows refuses while it is open
    if (!CopyFileA(source.c_str(), destination.c_str(), failIfExists)) {
        return false;
    }
    DeleteFileA(source.c_str());
    return true;
}
