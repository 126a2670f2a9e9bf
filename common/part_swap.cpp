#include "part_swap.h"

#include "backup_image.h"
#include "io_result_code.h"
#include "message_box.h"
#include "notice.h"
#include "own_calls.h"
#include "program_identity.h"
#include "record_fields.h"
#include "run_end.h"
#include "short_text.h"

namespace {

// The first line of a record, which tells its layout.
const char kRecordMark[] = "ZELSWAP2";

// The folder part of a path, with its separator; empty for the current folder.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of(kPathSeparator);
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    return path.substr(FolderOf(path).size());
}

// What the folder as spelled now leads to; none when it cannot be told.
std::optional<FileIdentity> FolderIdentity(const std::string& folder) {
    FileIdentity identity;
    std::string name = folder.empty() ? "." : folder;
    if (!GetNameIdentity(name.c_str(), TRUE, &identity)) {
        return std::nullopt;
    }
    return identity;
}

// The record's name (empty without a state folder): the backup's folder by identity and its
// first part's name, hashed (FNV-1a), in the user's state folder, where no one else can plant
// a record that would put their files in place of the user's, nor make the name first so
// that none can be written. Any spelling of the same folder finds the same record.
std::string RecordPathOf(const FileIdentity& folder, const std::string& firstName) {
    std::string key =
        std::to_string(folder.volume) + '\0' + std::to_string(folder.index) + '\0' + firstName;
    uint32_t hash = 2166136261u;
    for (unsigned char c : key) {
        hash = (hash ^ c) * 16777619u;
    }
    const char digits[] = "0123456789ABCDEF";
    std::string name = "~ZELSWAP-";
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += digits[(hash >> shift) & 0xF];
    }
    // No state folder, no record: one in the current folder could be anyone's.
    std::string stateFolder = UserStateFolder();
    return stateFolder.empty() ? "" : stateFolder + name + ".TMP";
}

// One part as a record keeps it: names relative to the backup's folder (a staging file in
// the private folder by its whole path), and the identities the swap was made for.
struct RecordedPart {
    std::string target;
    std::string staging;
    bool targetExisted = false;
    FileIdentity targetFile;
    FileIdentity stagingFile;
};

struct SwapRecord {
    FileIdentity folder;
    std::vector<RecordedPart> parts;
};

// A staging name beside the target is kept relative to the folder, so that a later run from
// anywhere finds it under the folder as it spells it; one elsewhere keeps its whole path.
std::string RecordedName(const std::string& folder, const std::string& path) {
    bool beside = path.compare(0, folder.size(), folder) == 0 &&
                  path.find(kPathSeparator, folder.size()) == std::string::npos;
    return beside ? path.substr(folder.size()) : path;
}

std::string PathOfRecorded(const std::string& folder, const std::string& name) {
    return name.find(kPathSeparator) == std::string::npos ? folder + name : name;
}

// The fields, each ended by a zero byte (a name may hold a line feed, never a zero); the
// number of parts first, so that a record cut short is known as such.
std::string RecordContent(const SwapRecord& record) {
    std::vector<std::string> fields = {kRecordMark, std::to_string(record.folder.volume),
                                       std::to_string(record.folder.index),
                                       std::to_string(record.parts.size())};
    for (const RecordedPart& part : record.parts) {
        fields.insert(
            fields.end(),
            {part.target, part.staging, part.targetExisted ? "1" : "0",
             std::to_string(part.targetFile.volume), std::to_string(part.targetFile.index),
             std::to_string(part.stagingFile.volume), std::to_string(part.stagingFile.index)});
    }
    std::string content;
    for (const std::string& field : fields) {
        content += field + '\0';
    }
    return content;
}

constexpr size_t kHeadFields = 4;
constexpr size_t kPartFields = 7;

// A record cut short (a power cut while it was written, before any part changed) or of
// another layout is no record: finishing half of it would mix the backups.
std::optional<SwapRecord> ParseRecord(const std::vector<std::string>& fields) {
    SwapRecord record;
    uint64_t count = 0;
    if (fields.size() < kHeadFields || fields[0] != kRecordMark ||
        !ParseRecordNumber(fields[1], record.folder.volume) ||
        !ParseRecordNumber(fields[2], record.folder.index) ||
        !ParseRecordNumber(fields[3], count) ||
        fields.size() != kHeadFields + count * kPartFields) {
        return std::nullopt;
    }
    for (size_t at = kHeadFields; at < fields.size(); at += kPartFields) {
        RecordedPart part;
        part.target = fields[at];
        part.staging = fields[at + 1];
        part.targetExisted = fields[at + 2] == "1";
        if (!ParseRecordNumber(fields[at + 3], part.targetFile.volume) ||
            !ParseRecordNumber(fields[at + 4], part.targetFile.index) ||
            !ParseRecordNumber(fields[at + 5], part.stagingFile.volume) ||
            !ParseRecordNumber(fields[at + 6], part.stagingFile.index)) {
            return std::nullopt;
        }
        record.parts.push_back(part);
    }
    return record;
}

bool WriteRecord(const std::string& path, const SwapRecord& record, const MadeFileNoting& noting) {
    std::string content = RecordContent(record);
    // Noted in the run's record first: a record cut short by a kill goes with the run.
    noting.beforeMaking(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    noting.made(file);
    DWORD written = 0;
    bool done =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size() && FlushFileBuffers(file);
    return CloseHandle(file) && done;
}

std::optional<SwapRecord> ReadRecord(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<std::string> fields = ReadRecordFields(file, 65536);
    CloseHandle(file);
    return ParseRecord(fields);
}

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

// The last step of writing the target: its failure stops the run like a failed write.
void PlaceOrStop(HANDLE held, const std::string& staging, const std::string& target) {
    MakeThroughLink(target);
    if (!PlaceHeldFile(held, staging.c_str(), target.c_str())) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
}

bool SameTarget(const std::optional<TargetIdentity>& a, const std::optional<TargetIdentity>& b) {
    return a && b && a->exists == b->exists && (!a->exists || a->file == b->file);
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
    std::string recordPath = RecordPathOf(*folderIdentity, NameOf(firstTarget));
    std::optional<SwapRecord> record = recordPath.empty() ? std::nullopt : ReadRecord(recordPath);
    // A record of another folder or part under the same hash is not this backup's.
    if (!record || record->folder != *folderIdentity || record->parts.empty() ||
        record->parts.front().target != NameOf(firstTarget)) {
        return;
    }
    FinishRecorded(recordPath, folder, firstTarget, *record);
}

}  // namespace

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

bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onPlacing)(bool recorded),
                      const MadeFileNoting& noting) {
    if (!TargetsUnchanged(parts)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    ReserveSpace(parts);
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::optional<SwapRecord> record = parts.size() > 1 ? RecordOf(parts) : std::nullopt;
    std::string recordPath =
        record ? RecordPathOf(record->folder, record->parts.front().target) : "";
    // Without a record (no state folder) the swap still goes on: only kill -9 is unguarded.
    // A record left under the same name by an older swap into this backup is replaced.
    bool recorded = !recordPath.empty() && WriteRecord(recordPath, *record, noting);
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

void FinishSwapOfBackup(const std::string& anyPart) {
    if (!PartOfPath(anyPart)) {
        return;
    }
    for (uint32_t part = 0; part < kPartCount; ++part) {
        FinishInterruptedSwap(PartPath(anyPart, part));
    }
}

std::vector<FileIdentity> FilesOfUnfinishedSwaps() {
    std::vector<FileIdentity> files;
    std::string folder = UserStateFolder();
    WIN32_FIND_DATAA found{};
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE
                                   : FindFirstFileA((folder + "~ZELSWAP-*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        std::string path = folder + found.cFileName;
        std::optional<SwapRecord> record = ReadRecord(path);
        FileIdentity itself;
        if (!record || !GetNameIdentity(path.c_str(), FALSE, &itself)) {
            continue;  // a record cut short is none: it goes with the run that wrote it
        }
        files.push_back(itself);
        for (const RecordedPart& part : record->parts) {
            files.push_back(part.stagingFile);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}
