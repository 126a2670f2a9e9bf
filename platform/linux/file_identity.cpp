// Files by identity on Linux: a file's device and inode, names checked against a descriptor
// the run holds, and what is changed on a held file done through that descriptor.
#include "file_identity.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "errors.h"
#include "file_attributes.h"
#include "handles.h"
#include "replacing.h"
#include "system_path.h"

namespace {

FileIdentity IdentityOfStatus(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// Gives the held file up, keeping the error of what went before.
BOOL Release(HANDLE held, BOOL result) {
    DWORD error = GetLastError();
    CloseHandle(held);
    SetLastError(result ? ERROR_SUCCESS : error);
    return result;
}

// A free name takes the held file, which stops being private: the rights a new file gets.
BOOL TakeFreeName(int fd, const std::string& from, const std::string& to) {
    if (fchmod(fd, NewFileMode()) != 0 || fsync(fd) != 0) {
        return FailWithErrno(from.c_str());
    }
    if (!NameIsFile(from, fd)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // A name given to something since the start is that one's: never replaced.
    if (!PlaceWithoutReplacing(from, to)) {
        if (errno == EEXIST) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        return FailWithErrno(to.c_str());
    }
    SyncFolderOf(to);
    return TRUE;
}

// The file the run holds open as `held`, and `path` as the system names it; null (with a
// failure for the caller to return) when either is not to be had.
HandleObject* HeldFileAndPath(HANDLE held, LPCSTR path, std::string& systemPath) {
    HandleObject* object = ObjectOf(held);
    if (object == nullptr || !SystemPath(path, systemPath)) {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    return object;
}

}  // namespace

BOOL GetFileIdentity(HANDLE file, FileIdentity* identity) {
    HandleObject* object = ObjectOf(file);
    struct stat status;
    if (object == nullptr || fstat(object->fd, &status) != 0) {
        return FailWithErrno();
    }
    *identity = IdentityOfStatus(status);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetNameIdentity(LPCSTR path, BOOL followLink, FileIdentity* identity) {
    std::string name;
    if (!SystemPath(path, name)) {
        return FALSE;
    }
    struct stat status;
    int result = followLink ? stat(name.c_str(), &status) : lstat(name.c_str(), &status);
    if (result != 0) {
        return FailWithErrno(name.c_str());
    }
    *identity = IdentityOfStatus(status);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL PlaceHeldFile(HANDLE held, LPCSTR heldName, LPCSTR target) {
    HandleObject* object = ObjectOf(held);
    std::string from;
    std::string to;
    if (object == nullptr || object->isPort) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (!SystemPath(heldName, from) || !SystemPath(target, to)) {
        return Release(held, FALSE);
    }
    if (!NameIsFile(from, object->fd)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return Release(held, FALSE);
    }
    if (IsOthersLinkInSharedFolder(to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return Release(held, FALSE);
    }
    struct stat old;
    if (stat(to.c_str(), &old) == 0) {
        bool replaced = ReplaceKeepingIdentity(object->fd, from, to, old);
        return Release(held, replaced ? TRUE : FailWithErrno(to.c_str()));
    }
    if (errno != ENOENT) {
        return Release(held, FailWithErrno(to.c_str()));
    }
    struct stat link;
    if (lstat(to.c_str(), &link) == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // a link that names no file yet
        return Release(held, FALSE);
    }
    return Release(held, TakeFreeName(object->fd, from, to));
}

BOOL ReserveRoomToPlace(HANDLE held, LPCSTR target) {
    std::string to;
    HandleObject* object = HeldFileAndPath(held, target, to);
    if (object == nullptr) {
        return FALSE;
    }
    // Refused before anything changes, as putting it in place would be.
    if (IsOthersLinkInSharedFolder(to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat old;
    struct stat content;
    std::string real;
    if (stat(to.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || fstat(object->fd, &content) != 0 ||
        content.st_size <= old.st_size || PrepareSwap(object->fd, to, old, real)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;  // nothing written in place, or no more room than the file has
    }
    int fd = open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return FailWithErrno(to.c_str());
    }
    bool taken = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, content.st_size) == 0;
    int err = errno;
    if (!taken) {
        // Gives back what was taken past the end before the disk filled.
        [[maybe_unused]] bool released = ftruncate(fd, old.st_size) == 0;
    }
    close(fd);
    // A file system that takes no reservation is written as it comes.
    if (!taken && err != EOPNOTSUPP) {
        errno = err;
        return FailWithErrno(to.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CopyHeldFile(HANDLE held, LPCSTR path) {
    std::string to;
    HandleObject* object = HeldFileAndPath(held, path, to);
    if (object == nullptr) {
        return FALSE;
    }
    int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return FailWithErrno(to.c_str());
    }
    // No more readable than the held file, which has the rights of the target it was for.
    TakeAttributesOf(fd, object->fd);
    bool copied =
        lseek(object->fd, 0, SEEK_SET) == 0 && CopyContent(object->fd, fd) && fsync(fd) == 0;
    int err = errno;
    copied = close(fd) == 0 && copied;
    if (!copied) {
        unlink(to.c_str());
        errno = err;
        return FailWithErrno(to.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
