#include "file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/xattr.h>
#include <cerrno>

#include <string>
#include <vector>

#include "errors.h"
#include "system_path.h"

namespace {

std::vector<char> AttributeNames(int fd) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    std::vector<char> names(size > 0 ? static_cast<size_t>(size) : 0);
    size = names.empty() ? 0 : flistxattr(fd, names.data(), names.size());
    names.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return names;
}

void CopyAttribute(int fd, int templateFd, const char* name) {
    ssize_t size = fgetxattr(templateFd, name, nullptr, 0);
    std::vector<char> value(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || (size > 0 && fgetxattr(templateFd, name, value.data(), value.size()) != size)) {
        return;
    }
    // An attribute this user may not set (security.*, trusted.*) stays the system's own.
    [[maybe_unused]] bool set = fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
}

}  // namespace

void TakeAttributesOf(int fd, int templateFd) {
    std::vector<char> names = AttributeNames(templateFd);
    for (size_t at = 0; at < names.size(); at += std::string(names.data() + at).size() + 1) {
        CopyAttribute(fd, templateFd, names.data() + at);
    }
    // After the ACL, whose mask the rights' group bits then keep; never set-id bits on a copy.
    struct stat info;
    if (fstat(templateFd, &info) == 0) {
        [[maybe_unused]] bool set = fchmod(fd, info.st_mode & 0777) == 0;
    }
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
    std::string path;
    if (!SystemPath(name, path)) {
        return FALSE;
    }
    if (attributes != FILE_ATTRIBUTE_NORMAL) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // A file that stops being temporary takes the rights a new file gets; never through a link.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return FailWithErrno(path.c_str());
    }
    struct stat info;
    bool changed = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fchmod(fd, NewFileMode()) == 0;
    int err = errno;
    close(fd);
    if (!changed) {
        errno = err;
        return FailWithErrno(path.c_str());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
