// errno mapped to Windows error numbers. Anything not listed becomes ERROR_GEN_FAILURE (31),
// the layer's one fallback.
#include "errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

// One value for the whole process, not one per thread.
DWORD lastError = ERROR_SUCCESS;

// A bare name counts as having a folder; "/x" checks "/", and "a/b/c" checks "a/b".
bool ParentFolderExists(const char* path) {
    std::string parent(path);
    size_t slash = parent.find_last_of('/');
    if (slash == std::string::npos) {
        return true;
    }
    parent.resize(slash == 0 ? 1 : slash);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

DWORD WindowsErrorFromErrno(int err, const char* path) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            // A missing file in a missing folder gives ERROR_PATH_NOT_FOUND, as on Windows;
            // without a path, ERROR_FILE_NOT_FOUND.
            return (path != nullptr && !ParentFolderExists(path)) ? ERROR_PATH_NOT_FOUND
                                                                  : ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EBUSY:
        // On Linux EWOULDBLOCK equals EAGAIN, so every would-block failure becomes a sharing
        // violation.
        case EWOULDBLOCK:
            return ERROR_SHARING_VIOLATION;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_GEN_FAILURE;
    }
}

// Reads errno at once, so a caller that closes or cleans up first must restore errno before
// calling this.
BOOL FailWithErrno(const char* path) {
    SetLastError(WindowsErrorFromErrno(errno, path));
    return FALSE;
}
