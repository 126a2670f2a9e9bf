#include "part_swap.h"

#include <algorithm>

#include "io_result_code.h"
#include "message_box.h"
#include "own_calls.h"
#include "run_end.h"
#include "run_record.h"

namespace {

// The record's name (empty without a state folder): the first target's path, hashed
// (FNV-1a), in the user's state folder, where no one else can plant a record that would put
// their files in place of the user's, nor make the name first so that none can be written.
std::string RecordPathOf(const std::string& firstTarget) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : AbsolutePathOf(firstTarget)) {
        hash = (hash ^ c) * 16777619u;
    }
    const char digits[] = "0123456789ABCDEF";
    std::string name = "~ZELSWAP-";
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += digits[(hash >> shift) & 0xF];
    }
    // No state folder, no record: one in the current folder could be anyone's.
    std::string folder = UserStateFolder();
    return folder.empty() ? "" : folder + name + ".TMP";
}

// Whether the target's name is there but leads to no file (a link to a file still to be made):
// then that file is made, where the link's folder lets it be followed, and takes the data.
bool MadeThroughLink(const char* target) {
    HANDLE name = CreateFileA(target, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (name == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        return false;  // the name is free: the staging file takes it
    }
    if (name != INVALID_HANDLE_VALUE) {
        CloseHandle(name);
    }
    HANDLE made = CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(made);
    return true;
}

// An existing target stays the same file and takes the new content, as does the file that a
// link with no file names; a new one is made from the staging file, which then stops being
// private.
bool PlaceReceived(const PartPlacement& part) {
    const char* target = part.target.c_str();
    const char* staging = part.staging.c_str();
    if (ReplaceFileA(target, staging, nullptr, 0, nullptr, nullptr)) {
        return true;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (MadeThroughLink(target)) {
        return ReplaceFileA(target, staging, nullptr, 0, nullptr, nullptr);
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    return SetFileAttributesA(staging, FILE_ATTRIBUTE_NORMAL) &&
           MoveFileExA(staging, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool SameIdentity(const std::optional<TargetIdentity>& a, const std::optional<TargetIdentity>& b) {
    return a && b && a->exists == b->exists && a->volume == b->volume &&
           a->indexHigh == b->indexHigh && a->indexLow == b->indexLow;
}

bool TargetsUnchanged(const std::vector<PartPlacement>& parts) {
    for (const PartPlacement& part : parts) {
        if (part.identity && !SameIdentity(part.identity, IdentityOf(part.target))) {
            return false;
        }
    }
    return true;
}

// A part with other names is written into its old file, which then needs room for the new
// content: taken for every such part before the first part changes, so that a disk too full
// fails while the old backup is whole.
void ReserveSpace(const std::vector<PartPlacement>& parts) {
    for (const PartPlacement& part : parts) {
        HANDLE staging = CreateFileA(part.staging.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        HANDLE target =
            CreateFileA(part.target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION old{};
        BY_HANDLE_FILE_INFORMATION fresh{};
        DWORD error = ERROR_SUCCESS;
        if (staging != INVALID_HANDLE_VALUE && target != INVALID_HANDLE_VALUE &&
            GetFileType(target) == FILE_TYPE_DISK && GetFileInformationByHandle(target, &old) &&
            GetFileInformationByHandle(staging, &fresh) && old.nNumberOfLinks > 1) {
            FILE_ALLOCATION_INFO space{};
            // Never below the old size: Windows would cut the file there.
            space.AllocationSize.QuadPart =
                std::max((int64_t{fresh.nFileSizeHigh} << 32) | fresh.nFileSizeLow,
                         (int64_t{old.nFileSizeHigh} << 32) | old.nFileSizeLow);
            if (!SetFileInformationByHandle(target, FileAllocationInfo, &space, sizeof space)) {
                error = GetLastError();
            }
        }
        for (HANDLE file : {staging, target}) {
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
            }
        }
        if (error == ERROR_DISK_FULL) {
            RuntimeErrorStop(IoResultCode(error));
        }
    }
}

// The pairs, each path ended by a zero byte (a name may hold a line feed, never a zero).
bool WriteRecord(const std::string& path, const std::vector<PartPlacement>& parts) {
    // The number of pairs first, so that a record cut short is known as such.
    std::string content = NumberText(static_cast<int32_t>(parts.size())) + '\0';
    for (const PartPlacement& part : parts) {
        content += AbsolutePathOf(part.target) + '\0' + AbsolutePathOf(part.staging) + '\0';
    }
    // Noted in the run's record first: a record cut short by a kill goes with the run.
    NoteRunFile(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    NoteRunFileMade(file);
    DWORD written = 0;
    bool done =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size() && FlushFileBuffers(file);
    return CloseHandle(file) && done;
}

std::vector<PartPlacement> ReadRecord(const std::string& path) {
    std::vector<PartPlacement> parts;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return parts;
    }
    char buffer[4096];
    DWORD read = 0;
    bool ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    std::string content(buffer, ok ? read : 0);
    std::vector<std::string> paths;
    for (size_t at = 0, end; (end = content.find('\0', at)) != std::string::npos; at = end + 1) {
        paths.push_back(content.substr(at, end - at));
    }
    // A record cut short (a power cut while it was written, before any part changed) is no
    // record: finishing half of it would mix the backups.
    size_t pairs = paths.size() / 2;
    if (paths.size() % 2 != 1 || paths[0] != NumberText(static_cast<int32_t>(pairs))) {
        return parts;
    }
    for (size_t i = 1; i + 1 < paths.size(); i += 2) {
        parts.push_back({paths[i], paths[i + 1], std::nullopt});
    }
    return parts;
}

}  // namespace

std::optional<TargetIdentity> IdentityOf(const std::string& target) {
    HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            return TargetIdentity{};
        }
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return TargetIdentity{true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool SwapPartsInPlace(const std::vector<PartPlacement>& parts, void (*onRecorded)()) {
    if (!TargetsUnchanged(parts)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    ReserveSpace(parts);
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::string record = parts.size() > 1 ? RecordPathOf(parts.front().target) : "";
    // Without a record (no state folder) the swap still goes on: only kill -9 is unguarded.
    if (!record.empty() && WriteRecord(record, parts)) {
        onRecorded();
    } else {
        record.clear();
    }
    for (const PartPlacement& part : parts) {
        // The last step of writing the target: its failure stops the run like a failed write.
        if (!PlaceReceived(part)) {
            RuntimeErrorStop(IoResultCode(GetLastError()));
        }
    }
    if (!record.empty()) {
        DeleteFileA(record.c_str());
    }
    SetConsoleCtrlHandler(nullptr, FALSE);
    return true;
}

void FinishInterruptedSwap(const std::string& firstTarget) {
    std::string record = RecordPathOf(firstTarget);
    std::vector<PartPlacement> parts = ReadRecord(record);
    if (parts.empty()) {
        return;
    }
    SetConsoleCtrlHandler(nullptr, TRUE);
    for (const PartPlacement& part : parts) {
        // A part whose staging file is gone was put in place before the interruption.
        if (!PlaceReceived(part) && GetLastError() != ERROR_FILE_NOT_FOUND) {
            RuntimeErrorStop(IoResultCode(GetLastError()));
        }
    }
    DeleteFileA(record.c_str());
    SetConsoleCtrlHandler(nullptr, FALSE);
}

std::vector<std::string> FilesOfUnfinishedSwaps() {
    std::vector<std::string> files;
    std::string folder = UserStateFolder();
    WIN32_FIND_DATAA found{};
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE
                                   : FindFirstFileA((folder + "~ZELSWAP-*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        std::vector<PartPlacement> parts = ReadRecord(folder + found.cFileName);
        if (!parts.empty()) {
            files.push_back(folder + found.cFileName);
        }
        for (const PartPlacement& part : parts) {
            files.push_back(part.staging);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}
