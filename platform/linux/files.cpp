// Files and folders with Windows' meanings: sharing through flock, errors as Windows numbers,
// copies that never leave a half-written target behind.
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buffer_out.h"
#include "capture.h"
#include "errors.h"
#include "file_attributes.h"
#include "handles.h"
#include "interrupts.h"
#include "port_io.h"
#include "port_names.h"
#include "port_opening.h"
#include "replacing.h"
#include "system_path.h"
#include "text_boundary.h"
#include "write_all.h"

bool CopyContent(int from, int to) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!WriteAll(to, chunk, static_cast<size_t>(n))) {
            return false;
        }
    }
}

bool PlaceWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return link(from.c_str(), to.c_str()) == 0;
}

namespace {

// Puts the file's content on the disk.
bool SyncFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool done = fsync(fd) == 0 || errno == EINVAL;
    int err = errno;
    close(fd);
    errno = err;
    return done;
}

}  // namespace

void SyncFolderOf(const std::string& path) {
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd >= 0) {
        [[maybe_unused]] bool synced = fsync(fd) == 0;
        close(fd);
    }
}

bool NameIsFile(const std::string& name, int fd) {
    struct stat held;
    struct stat named;
    return fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool IsOthersLinkInSharedFolder(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return false;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    struct stat folderInfo {};
    if (stat(folder.empty() ? "/" : folder.c_str(), &folderInfo) != 0) {
        return true;  // a folder that cannot be looked at vouches for no link
    }
    bool shared = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
    return shared && link.st_uid != geteuid() && link.st_uid != folderInfo.st_uid;
}

bool WriteInPlace(int source, const std::string& to, const struct stat& old) {
    int target = open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (target < 0) {
        return false;
    }
    fcntl(target, F_SETFL, fcntl(target, F_GETFL) & ~O_NONBLOCK);
    struct stat content;
    bool plain = S_ISREG(old.st_mode);
    // From the start: a held file was written up to its end.
    bool written = fstat(source, &content) == 0 && lseek(source, 0, SEEK_SET) == 0;
    if (written && plain && content.st_size > 0 &&
        fallocate(target, FALLOC_FL_KEEP_SIZE, 0, content.st_size) != 0 && errno == ENOSPC) {
        // Gives back what was taken past the end before the disk filled.
        [[maybe_unused]] bool released = ftruncate(target, old.st_size) == 0;
        errno = ENOSPC;
        written = false;
    }
    written = written && CopyContent(source, target) &&
              (!plain || (ftruncate(target, content.st_size) == 0 && fsync(target) == 0));
    int err = errno;
    bool closed = close(target) == 0;
    if (!written) {
        errno = err;
    }
    return written && closed;
}

bool PrepareSwap(int source, const std::string& to, const struct stat& old, std::string& real) {
    if (!S_ISREG(old.st_mode) || old.st_nlink != 1) {
        return false;
    }
    char* resolved = realpath(to.c_str(), nullptr);
    if (resolved == nullptr) {
        return false;
    }
    real = resolved;
    std::free(resolved);
    std::string folder = real.substr(0, real.find_last_of('/') + 1);
    struct stat held;
    struct stat folderInfo;
    // A rename needs the same file system and a folder whose entries this user may change.
    if (fstat(source, &held) != 0 || held.st_dev != old.st_dev ||
        stat(folder.c_str(), &folderInfo) != 0 || access(folder.c_str(), W_OK) != 0) {
        return false;
    }
    bool others = (folderInfo.st_mode & S_ISVTX) && geteuid() != 0 && old.st_uid != geteuid() &&
                  folderInfo.st_uid != geteuid();
    return !others && fchown(source, old.st_uid, old.st_gid) == 0 &&
           fchmod(source, old.st_mode & 07777) == 0;
}

bool ReplaceKeepingIdentity(int source, const std::string& from, const std::string& to,
                            const struct stat& old) {
    std::string real;
    if (PrepareSwap(source, to, old, real)) {
        if (fsync(source) != 0) {
            return false;
        }
        // The name may have been given to something else while the file was written: only
        // the file the run made goes in place.
        if (!NameIsFile(from, source)) {
            errno = EBUSY;
            return false;
        }
        if (rename(from.c_str(), real.c_str()) == 0) {
            SyncFolderOf(real);
            return true;
        }
        // The folder refused after all: written in place instead.
    }
    bool written = WriteInPlace(source, to, old);
    int err = errno;
    if (written && NameIsFile(from, source)) {
        unlink(from.c_str());
    }
    errno = err;
    return written;
}

namespace {

// The path a file to open or make new is taken at: a link is followed once, by hand, where its
// folder allows it as the kernel's protection of links in shared folders does, whether that
// protection is on or not; another user's link in such a folder is refused (empty path).
std::string FollowedForCreation(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    if (IsOthersLinkInSharedFolder(path)) {
        return "";
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    char named[PATH_MAX];
    ssize_t length = readlink(path.c_str(), named, sizeof named - 1);
    if (length <= 0) {
        return "";
    }
    std::string target(named, static_cast<size_t>(length));
    return target[0] == '/' ? target : folder + "/" + target;
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    if (IsPortName(name)) {
        return OpenPortDevice(name);
    }
    std::string path;
    if (!SystemPath(name, path)) {
        return INVALID_HANDLE_VALUE;
    }
    // Without blocking: opening a FIFO would otherwise wait for its other end for ever.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (creation == CREATE_ALWAYS) {
        flags |= O_CREAT;
    } else if (creation == CREATE_NEW) {
        flags |= O_CREAT | O_EXCL;
    } else if (creation == OPEN_ALWAYS) {
        path = FollowedForCreation(path);
        if (path.empty()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_CREAT;
        flagsAndAttributes |= FILE_FLAG_OPEN_REPARSE_POINT;  // no link further on
    }
    bool noFollow = (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    if (noFollow) {
        flags |= O_NOFOLLOW;
    }
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_TEMPORARY) ? 0600 : 0666;
    int fd = open(path.c_str(), flags, mode);
    if (fd < 0 && noFollow && errno == ELOOP) {
        SetLastError(ERROR_ACCESS_DENIED);  // a link where a file was to be: refused
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        FailWithErrno(path.c_str());
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Sharing: nobody else while we hold it without sharing, readers alongside readers.
    int lock = (share & FILE_SHARE_READ) && !(access & GENERIC_WRITE) ? LOCK_SH : LOCK_EX;
    if (flock(fd, lock | LOCK_NB) != 0) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    bool known = fstat(fd, &info) == 0;
    // A file to read must be a file: a folder, FIFO, socket or device is refused as Windows
    // refuses a folder (ERROR_ACCESS_DENIED), instead of being read for ever.
    bool readOnly = !(access & GENERIC_WRITE);
    if (known && (S_ISDIR(info.st_mode) || (readOnly && !S_ISREG(info.st_mode)))) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Emptied only once the file is ours, so a refused open leaves its content alone. A file
    // that is empty already is left as it is: on ext4 a truncation makes the close wait for
    // the blocks of what is written after it, which made each new file cost several times
    // as much. A device or FIFO has nothing to empty.
    if (creation == CREATE_ALWAYS && (!known || (S_ISREG(info.st_mode) && info.st_size > 0)) &&
        ftruncate(fd, 0) != 0) {
        FailWithErrno(path.c_str());
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Only a file made new here takes the template's rights and attributes, before any data.
    HandleObject* model = ObjectOf(templateFile);
    if (creation == CREATE_NEW && model != nullptr && !model->isPort) {
        TakeAttributesOf(fd, model->fd);
    }
    SetLastError(ERROR_SUCCESS);
    auto* object = new HandleObject;
    object->fd = fd;
    return object;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID) {
    HandleObject* object = ObjectOf(file);
    DWORD done = 0;
    BOOL ok = FALSE;
    if (object == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
    } else if (object->isPort) {
        ok = ReadPort(*object, static_cast<BYTE*>(buffer), toRead, done);
        CaptureBytes(true, static_cast<BYTE*>(buffer), done);
    } else {
        ok = TRUE;
        while (done < toRead) {
            ssize_t n = ::read(object->fd, static_cast<char*>(buffer) + done, toRead - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ok = FailWithErrno();
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<DWORD>(n);
        }
    }
    if (read != nullptr) {
        *read = done;
    }
    return ok;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, LPDWORD written, LPVOID) {
    HandleObject* object = ObjectOf(file);
    DWORD done = 0;
    BOOL ok = FALSE;
    if (object == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
    } else if (object->isPort) {
        ok = WritePort(*object, static_cast<const BYTE*>(buffer), toWrite, done);
        CaptureBytes(false, static_cast<const BYTE*>(buffer), done);
    } else {
        size_t sent = 0;
        ok = WriteAll(object->fd, buffer, toWrite, &sent) ? TRUE : FailWithErrno();
        done = static_cast<DWORD>(sent);
    }
    if (written != nullptr) {
        *written = done;
    }
    return ok;
}

BOOL CloseHandle(HANDLE object) {
    HandleObject* handle = ObjectOf(object);
    if (handle == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    int result = close(handle->fd);
    int err = errno;
    if (handle->isPort) {
        StopWatchingInterrupts();
    }
    delete handle;
    if (result != 0) {
        errno = err;
        return FailWithErrno();
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    HandleObject* object = ObjectOf(file);
    struct stat info;
    if (object == nullptr || fstat(object->fd, &info) != 0) {
        FailWithErrno();
        return INVALID_FILE_SIZE;
    }
    uint64_t size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD GetFileType(HANDLE file) {
    HandleObject* object = ObjectOf(file);
    struct stat info;
    if (object == nullptr || fstat(object->fd, &info) != 0) {
        FailWithErrno();
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(info.st_mode)) {
        return FILE_TYPE_DISK;
    }
    if (S_ISCHR(info.st_mode)) {
        return FILE_TYPE_CHAR;
    }
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? FILE_TYPE_PIPE : FILE_TYPE_UNKNOWN;
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
    HandleObject* object = ObjectOf(file);
    struct stat status;
    if (object == nullptr || fstat(object->fd, &status) != 0) {
        return FailWithErrno();
    }
    *info = {};
    uint64_t size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    uint64_t index = status.st_ino;
    info->dwVolumeSerialNumber = static_cast<DWORD>(status.st_dev);
    info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info->nFileSizeLow = static_cast<DWORD>(size);
    info->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    info->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    info->nFileIndexLow = static_cast<DWORD>(index);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info,
                                DWORD size) {
    HandleObject* object = ObjectOf(file);
    if (object == nullptr || infoClass != FileAllocationInfo ||
        size < sizeof(FILE_ALLOCATION_INFO)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    int64_t bytes = static_cast<FILE_ALLOCATION_INFO*>(info)->AllocationSize.QuadPart;
    if (bytes > 0 && fallocate(object->fd, FALLOC_FL_KEEP_SIZE, 0, bytes) != 0) {
        int err = errno;
        // Gives back what was taken past the end before the disk filled.
        struct stat status;
        if (fstat(object->fd, &status) == 0) {
            [[maybe_unused]] bool released = ftruncate(object->fd, status.st_size) == 0;
        }
        errno = err;
        return FailWithErrno();
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    HandleObject* object = ObjectOf(file);
    if (object == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return fsync(object->fd) == 0 || errno == EINVAL ? TRUE : FailWithErrno();
}

BOOL DeleteFileA(LPCSTR name) {
    std::string path;
    if (!SystemPath(name, path)) {
        return FALSE;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : FailWithErrno(path.c_str());
}

// The copy is made in a new file beside the target and put in place in one step, so a failed
// copy leaves an existing target as it was; an existing target stays the file it was, as
// ReplaceFileA keeps it. Where no new file can stand beside it (a device, a folder that may
// not be written), the copy is written into the target itself.
BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    std::string from;
    std::string to;
    if (!SystemPath(existing, from) || !SystemPath(target, to)) {
        return FALSE;
    }
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0) {
        return FailWithErrno(from.c_str());
    }
    // A copy onto its own source (by any spelling or link) would end with the source, now
    // the copy, deleted by the caller: refused as Windows refuses it.
    struct stat sourceInfo;
    struct stat old;
    bool exists = stat(to.c_str(), &old) == 0;
    if (fstat(source, &sourceInfo) == 0 && exists && sourceInfo.st_dev == old.st_dev &&
        sourceInfo.st_ino == old.st_ino) {
        close(source);
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    fcntl(source, F_SETFL, fcntl(source, F_GETFL) & ~O_NONBLOCK);
    bool replacing = exists && !failIfExists;
    size_t slash = to.find_last_of('/');
    std::string scratch =
        (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + ".zelcopy-XXXXXX";
    int copy = replacing && !S_ISREG(old.st_mode) ? -1 : mkstemp(scratch.data());
    if (copy < 0 && replacing && (!S_ISREG(old.st_mode) || errno == EACCES || errno == EROFS)) {
        bool written = WriteInPlace(source, to, old);
        int err = errno;
        close(source);
        if (!written) {
            errno = err;
            return FailWithErrno(to.c_str());
        }
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (copy < 0) {
        BOOL result = FailWithErrno(to.c_str());
        close(source);
        return result;
    }
    mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    bool copied = fchmod(copy, mode) == 0 && CopyContent(source, copy) && fsync(copy) == 0;
    int err = errno;
    close(source);
    if (copied) {
        copied = failIfExists ? PlaceWithoutReplacing(scratch, to)
                 : exists     ? ReplaceKeepingIdentity(copy, scratch, to, old)
                              : rename(scratch.c_str(), to.c_str()) == 0;
        err = errno;
    }
    copied = (close(copy) == 0) && copied;
    unlink(scratch.c_str());
    if (!copied) {
        errno = err;
        return FailWithErrno(to.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
    std::string from;
    std::string to;
    if (!SystemPath(existing, from) || !SystemPath(newName, to)) {
        return FALSE;
    }
    bool through = (flags & MOVEFILE_WRITE_THROUGH) != 0;
    bool moved = (!through || SyncFile(from)) &&
                 ((flags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str()) == 0
                                                      : PlaceWithoutReplacing(from, to));
    if (moved && through) {
        SyncFolderOf(to);
    }
    if (!moved) {
        return FailWithErrno(to.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR, DWORD, LPVOID, LPVOID) {
    std::string to;
    std::string from;
    if (!SystemPath(replaced, to) || !SystemPath(replacement, from)) {
        return FALSE;
    }
    struct stat old;
    if (stat(to.c_str(), &old) != 0) {
        return FailWithErrno(to.c_str());
    }
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool done = source >= 0 && ReplaceKeepingIdentity(source, from, to, old);
    int err = errno;
    if (source >= 0) {
        close(source);
    }
    if (!done) {
        errno = err;
        return FailWithErrno(to.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID) {
    std::string folder;
    if (!SystemPath(path, folder)) {
        return FALSE;
    }
    if (mkdir(folder.c_str(), 0777) == 0) {
        return TRUE;
    }
    if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return FailWithErrno(folder.c_str());
}

DWORD GetCurrentDirectoryA(DWORD length, LPSTR buffer) {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) {
        FailWithErrno();
        return 0;
    }
    std::string text = AnsiFromSystem(cwd);
    std::free(cwd);
    return CopyToBuffer(text, length, buffer);
}
