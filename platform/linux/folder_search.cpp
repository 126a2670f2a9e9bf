// FindFirstFileA and its kin: the files of one folder whose names fit a pattern.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "errors.h"
#include "file_time.h"
#include "system_path.h"
#include "text_boundary.h"

// Converts a time in nanoseconds since 1970 into a FILETIME, which counts 100-nanosecond steps
// since 1601. It divides first and then adds the offset between the two epochs. The low 32 bits go
// in the first field and the high 32 bits in the second; for example, an input of 0 gives exactly
// the offset.
FILETIME FileTimeOf(long long nanosecondsSince1970) {
    const long long k1601To1970 = 116444736000000000LL;  // in 100-nanosecond steps
    auto steps = static_cast<uint64_t>(nanosecondsSince1970 / 100 + k1601To1970);
    return FILETIME{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

namespace {

// The object a search HANDLE points to. It holds the open folder stream and the pattern matched
// against each entry's name, and it lives until FindClose.
struct FolderSearch {
    DIR* folder = nullptr;
    std::string pattern;  // the name's pattern, UTF-8
};

// The next entry that fits, a plain file, into `found`.
BOOL NextFound(FolderSearch& search, WIN32_FIND_DATAA* found) {
    while (dirent* entry = readdir(search.folder)) {
        struct stat info {};
        std::string ansi = AnsiFromSystem(entry->d_name);
        if (fnmatch(search.pattern.c_str(), entry->d_name, FNM_PERIOD) != 0 ||
            fstatat(dirfd(search.folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || ansi.size() >= MAX_PATH) {
            continue;
        }
        // Only cFileName and ftLastWriteTime are filled in; every other field stays zero.
        std::memset(found, 0, sizeof *found);
        std::memcpy(found->cFileName, ansi.c_str(), ansi.size() + 1);
        found->ftLastWriteTime =
            FileTimeOf(info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
        return TRUE;
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
    std::string path;
    if (!SystemPath(pattern, path)) {
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = path.rfind('/');
    std::string folderPath = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    auto* search = new FolderSearch{opendir(folderPath.c_str()), path.substr(slash + 1)};
    if (search->folder == nullptr) {
        delete search;
        FailWithErrno(folderPath.c_str());
        return INVALID_HANDLE_VALUE;
    }
    // With no match the stream is closed right here and ERROR_FILE_NOT_FOUND replaces
    // ERROR_NO_MORE_FILES, so the caller gets no handle that it would have to close.
    if (!NextFound(*search, found)) {
        closedir(search->folder);
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

// The handle must come from a successful FindFirstFileA and must not have been closed yet.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
    return NextFound(*static_cast<FolderSearch*>(search), found);
}

BOOL FindClose(HANDLE search) {
    auto* folder = static_cast<FolderSearch*>(search);
    closedir(folder->folder);
    delete folder;
    return TRUE;
}
