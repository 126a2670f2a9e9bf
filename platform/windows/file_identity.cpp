// Files by identity on Windows: a file's volume serial and index, names checked against a
// handle the run holds. A file held open without shared deletion cannot be renamed or deleted
// by anyone else, so its name stays its own until the run lets it go.
#include "file_identity.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "wide_text.h"
#include "windows_api.h"

namespace {

// A name opened for its attributes only, which disturbs no one's sharing.
HANDLE OpenForIdentity(LPCSTR path, BOOL followLink) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return CreateFileW(SystemWideFromAnsi(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

int64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (int64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

// Ends placing the held file: the handle let go, the outcome's error kept.
BOOL CloseWith(HANDLE held, BOOL done) {
    DWORD error = GetLastError();
    ZelCloseHandle(held);
    SetLastError(done ? ERROR_SUCCESS : error);
    return done;
}

// Whether `path` (with `followLink` what a link there leads to) is the file `identity` names.
bool NameLeadsTo(LPCSTR path, BOOL followLink, const FileIdentity& identity) {
    FileIdentity named{};
    return GetNameIdentity(path, followLink, &named) && named == identity;
}

bool NameIsTaken(DWORD error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// The placed file is the user's: the marks of a staging file (hidden, temporary) stay behind.
BOOL DropStagingMarks(HANDLE held) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(held, FileBasicInfo, &basic, sizeof basic)) {
        return FALSE;
    }
    DWORD unmarked = basic.FileAttributes & ~kStagingMarks;
    if (unmarked == basic.FileAttributes) {
        return TRUE;
    }
    FILE_BASIC_INFO change{};  // times of zero stay as they are
    change.FileAttributes = unmarked == 0 ? FILE_ATTRIBUTE_NORMAL : unmarked;
    return SetFileInformationByHandle(held, FileBasicInfo, &change, sizeof change);
}

// The NT form of a full path, which a rename through a handle takes on Windows and wine alike.
std::wstring NtPath(const std::wstring& full) {
    if (full.rfind(L"\\\\?\\", 0) == 0) {
        return L"\\??\\" + full.substr(4);
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\??\\UNC\\" + full.substr(2);
    }
    return L"\\??\\" + full;
}

// Gives the held file the name `target` through its handle: the file itself moves, whatever
// its old name leads to by now, and a name that is there is never replaced
// (ERROR_ALREADY_EXISTS). The handle needs DELETE access.
BOOL RenameHeld(HANDLE held, const std::wstring& target) {
    std::wstring name = NtPath(target);
    DWORD nameBytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    // Zeroed, and FileName[1] of the record's own size is room for the closing zero that a
    // conversion of the name may read up to.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    FILE_RENAME_INFO rename{};
    rename.ReplaceIfExists = FALSE;
    rename.RootDirectory = nullptr;
    rename.FileNameLength = nameBytes;
    std::memcpy(buffer.data(), &rename, offsetof(FILE_RENAME_INFO, FileName));
    std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFO, FileName), name.data(), nameBytes);
    return SetFileInformationByHandle(held, FileRenameInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size()));
}

// The target went away after the held file was let go for ReplaceFileW: the file is opened
// again by its name, checked to be the one the run held, and takes the free name through the
// handle. A name given to something since is that one's: never replaced.
BOOL PlaceAgain(const std::wstring& heldName, const FileIdentity& mine,
                const std::wstring& target) {
    HANDLE again = CreateFileW(heldName.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (again == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    FileIdentity now{};
    if (!GetFileIdentity(again, &now) || now != mine) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return CloseWith(again, FALSE);
    }
    BOOL placed = RenameHeld(again, target) && FlushFileBuffers(again);
    if (!placed && NameIsTaken(GetLastError())) {
        SetLastError(ERROR_SHARING_VIOLATION);
    }
    return CloseWith(again, placed);
}

}  // namespace

BOOL GetFileIdentity(HANDLE file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        return FALSE;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return TRUE;
}

BOOL GetNameIdentity(LPCSTR path, BOOL followLink, FileIdentity* identity) {
    if (!FitsAnsiPath(path)) {
        return FALSE;
    }
    HANDLE file = OpenForIdentity(path, followLink);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    BOOL known = GetFileIdentity(file, identity);
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(known ? ERROR_SUCCESS : error);
    return known;
}

BOOL PlaceHeldFile(HANDLE held, LPCSTR heldName, LPCSTR target) {
    if (!FitsAnsiPath(heldName) || !FitsAnsiPath(target)) {
        return CloseWith(held, FALSE);
    }
    FileIdentity mine{};
    if (!GetFileIdentity(held, &mine) || !NameLeadsTo(heldName, FALSE, mine)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return CloseWith(held, FALSE);
    }
    if (!FlushFileBuffers(held) || !DropStagingMarks(held)) {
        return CloseWith(held, FALSE);
    }
    std::wstring wideTarget = FullPath(target);
    std::wstring wideHeld = FullPath(heldName);
    if (RenameHeld(held, wideTarget)) {
        return CloseWith(held, FlushFileBuffers(held));
    }
    if (!NameIsTaken(GetLastError())) {
        return CloseWith(held, FALSE);
    }
    // An existing target stays the same file for the system (its rights, its creation time)
    // and takes the content: ReplaceFileW, which opens the replacement by its name and with no
    // sharing, so the handle goes right before it. Until then no one could rename the held
    // file, so its name led to it; the placed file is checked to be it right after.
    ZelCloseHandle(held);
    if (ReplaceFileW(wideTarget.c_str(), wideHeld.c_str(), nullptr, 0, nullptr, nullptr)) {
        bool placed = NameLeadsTo(target, TRUE, mine);
        SetLastError(placed ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION);
        return placed ? TRUE : FALSE;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return FALSE;
    }
    if (GetFileAttributesW(wideTarget.c_str()) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // a link that names no file yet
        return FALSE;
    }
    return PlaceAgain(wideHeld, mine, wideTarget);
}

BOOL ReserveRoomToPlace(HANDLE held, LPCSTR target) {
    if (!FitsAnsiPath(target)) {
        return FALSE;
    }
    // Only a file with other names is written in place by ReplaceFileW's caller here.
    HANDLE file = CreateFileW(SystemWideFromAnsi(target).c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    BY_HANDLE_FILE_INFORMATION old{};
    BY_HANDLE_FILE_INFORMATION fresh{};
    BOOL reserved = TRUE;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &old) &&
        GetFileInformationByHandle(held, &fresh) && old.nNumberOfLinks > 1) {
        FILE_ALLOCATION_INFO space{};
        // Never below the old size: Windows would cut the file there.
        space.AllocationSize.QuadPart = std::max(SizeOf(fresh), SizeOf(old));
        reserved = SetFileInformationByHandle(file, FileAllocationInfo, &space, sizeof space);
    }
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(reserved ? ERROR_SUCCESS : error);
    return reserved;
}

BOOL CopyHeldFile(HANDLE held, LPCSTR path) {
    if (!FitsAnsiPath(path)) {
        return FALSE;
    }
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(held, start, nullptr, FILE_BEGIN)) {
        return FALSE;
    }
    std::wstring wide = SystemWideFromAnsi(path);
    HANDLE copy = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    char chunk[65536];
    DWORD read = 0;
    BOOL copied = TRUE;
    while (copied && (copied = ReadFile(held, chunk, sizeof chunk, &read, nullptr)) && read > 0) {
        DWORD written = 0;
        copied = WriteFile(copy, chunk, read, &written, nullptr) && written == read;
    }
    copied = copied && FlushFileBuffers(copy);
    DWORD error = GetLastError();
    CloseHandle(copy);
    if (!copied) {
        DeleteFileW(wide.c_str());
        SetLastError(error);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
