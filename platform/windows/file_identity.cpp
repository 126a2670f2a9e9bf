// Files by identity on Windows: a file's volume serial and index, names checked against a
// handle the run holds. A file held open without shared deletion cannot be renamed or deleted
// by anyone else, so its name stays its own until the run lets it go.
#include "file_identity.h"

#include <algorithm>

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
    FileIdentity mine{};
    FileIdentity named{};
    bool same =
        GetFileIdentity(held, &mine) && GetNameIdentity(heldName, FALSE, &named) && mine == named;
    bool flushed = FlushFileBuffers(held) != 0;
    DWORD error = GetLastError();
    // Replacing needs the file let go; until now no one else could rename it.
    ZelCloseHandle(held);
    if (!same) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (!flushed) {
        SetLastError(error);
        return FALSE;
    }
    if (ZelReplaceFileA(target, heldName, nullptr, 0, nullptr, nullptr)) {
        return TRUE;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return FALSE;
    }
    if (GetFileAttributesW(SystemWideFromAnsi(target).c_str()) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // a link that names no file yet
        return FALSE;
    }
    if (!ZelSetFileAttributesA(heldName, FILE_ATTRIBUTE_NORMAL) ||
        !ZelMoveFileExA(heldName, target, MOVEFILE_WRITE_THROUGH)) {
        // A name given to something since the start is that one's: never replaced.
        if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) {
            SetLastError(ERROR_SHARING_VIOLATION);
        }
        return FALSE;
    }
    return TRUE;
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
