// The file calls of the programs through their W forms: the paths are Windows-1250 in the
// programs and UTF-16 on the system, whatever the system's ANSI code page.
#include <algorithm>
#include <cstring>

#include "own_calls.h"
#include "wide_text.h"
#include "windows_api.h"
// clang-format off: shlobj.h needs windows.h first
#include <shlobj.h>
// clang-format on

namespace {

// The A-call's answer for a text of the system: its length, or the size it needs.
DWORD HandBack(const std::string& ansi, DWORD size, LPSTR buffer) {
    if (ansi.size() + 1 > size) {
        return static_cast<DWORD>(ansi.size() + 1);
    }
    std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    return static_cast<DWORD>(ansi.size());
}

// The received file is the user's: the marks of the staging file it came from (temporary,
// hidden) stay behind.
void DropStagingMarks(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    DWORD unmarked = attributes & ~kStagingMarks;
    if (unmarked != attributes) {
        SetFileAttributesW(path.c_str(), unmarked == 0 ? FILE_ATTRIBUTE_NORMAL : unmarked);
    }
}

}  // namespace

std::wstring FullPath(LPCSTR name) {
    std::wstring wide = SystemWideFromAnsi(name);
    DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return wide;
    }
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

void KeepAskedMarks(HANDLE file, DWORD flags) {
    DWORD asked = flags & kStagingMarks;
    FILE_BASIC_INFO basic{};
    if (asked == 0 || !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & asked) == asked) {
        return;
    }
    FILE_BASIC_INFO change{};  // times of zero stay as they are
    change.FileAttributes =
        (basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | asked;
    SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change);
}

BOOL ZelDeleteFileA(LPCSTR name) {
    return FitsAnsiPath(name) && DeleteFileW(SystemWideFromAnsi(name).c_str());
}

BOOL ZelCreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
    return FitsAnsiPath(name) && CreateDirectoryW(SystemWideFromAnsi(name).c_str(), security);
}

BOOL ZelCopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    if (!FitsAnsiPath(existing) || !FitsAnsiPath(target)) {
        return FALSE;
    }
    std::wstring wideTarget = SystemWideFromAnsi(target);
    if (!CopyFileW(SystemWideFromAnsi(existing).c_str(), wideTarget.c_str(), failIfExists)) {
        return FALSE;
    }
    DropStagingMarks(wideTarget);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ZelMoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (!FitsAnsiPath(existing) || !FitsAnsiPath(target)) {
        return FALSE;
    }
    std::wstring wideTarget = SystemWideFromAnsi(target);
    if (!MoveFileExW(SystemWideFromAnsi(existing).c_str(), wideTarget.c_str(), flags)) {
        return FALSE;
    }
    DropStagingMarks(wideTarget);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ZelReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                     LPVOID exclude, LPVOID reserved) {
    if (!FitsAnsiPath(replaced) || !FitsAnsiPath(replacement) || !FitsAnsiPath(backup)) {
        return FALSE;
    }
    std::wstring wideBackup = backup != nullptr ? FullPath(backup) : L"";
    std::wstring wideReplaced = FullPath(replaced);
    if (!ReplaceFileW(wideReplaced.c_str(), FullPath(replacement).c_str(),
                      backup != nullptr ? wideBackup.c_str() : nullptr, flags, exclude, reserved)) {
        return FALSE;
    }
    DropStagingMarks(wideReplaced);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD ZelGetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(length, L'\0');
    length = GetCurrentDirectoryW(length, wide.data());
    if (length == 0) {
        return 0;
    }
    wide.resize(length);
    return HandBack(AnsiFromSystemWide(wide), size, buffer);
}

DWORD ZelGetTempPathA(DWORD size, LPSTR buffer) {
    wchar_t wide[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, wide);
    if (length == 0 || length > MAX_PATH) {
        return 0;
    }
    return HandBack(AnsiFromSystemWide(std::wstring_view(wide, length)), size, buffer);
}

BOOL ZelSetFileAttributesA(LPCSTR name, DWORD attributes) {
    return FitsAnsiPath(name) && SetFileAttributesW(SystemWideFromAnsi(name).c_str(), attributes);
}

namespace {

// The A record of a found file, its name in Windows-1250 as the programs hold names.
void HandBackFound(const WIN32_FIND_DATAW& wide, WIN32_FIND_DATAA* found) {
    *found = WIN32_FIND_DATAA{};
    found->dwFileAttributes = wide.dwFileAttributes;
    found->ftCreationTime = wide.ftCreationTime;
    found->ftLastAccessTime = wide.ftLastAccessTime;
    found->ftLastWriteTime = wide.ftLastWriteTime;
    found->nFileSizeHigh = wide.nFileSizeHigh;
    found->nFileSizeLow = wide.nFileSizeLow;
    std::string name = AnsiFromSystemWide(wide.cFileName);
    std::memcpy(found->cFileName, name.c_str(), std::min(name.size() + 1, sizeof found->cFileName));
    found->cFileName[sizeof found->cFileName - 1] = '\0';
}

}  // namespace

HANDLE ZelFindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
    if (!FitsAnsiPath(pattern)) {
        return INVALID_HANDLE_VALUE;
    }
    WIN32_FIND_DATAW wide;
    HANDLE search = FindFirstFileW(SystemWideFromAnsi(pattern).c_str(), &wide);
    if (search != INVALID_HANDLE_VALUE) {
        HandBackFound(wide, found);
    }
    return search;
}

BOOL ZelFindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
    WIN32_FIND_DATAW wide;
    if (!FindNextFileW(search, &wide)) {
        return FALSE;
    }
    HandBackFound(wide, found);
    return TRUE;
}

// %LOCALAPPDATA%\ZEL\: the user's own profile, which no one else can write.
std::string UserStateFolder() {
    wchar_t local[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                         SHGFP_TYPE_CURRENT, local) != S_OK) {
        return "";
    }
    std::wstring folder = std::wstring(local) + L"\\ZEL";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return "";
    }
    std::string ansi = AnsiFromSystemWide(folder + L"\\");
    // The records' names must still fit in a path the programs hold.
    return ansi.size() > 200 ? "" : ansi;
}
