// Other processes by their number: whether one is there, and when it started.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "errors.h"
#include "file_time.h"
#include "handles.h"

namespace {

// The first line of a file under /proc; empty when it cannot be read.
std::string FirstLine(int folder, const char* name) {
    int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "";
    }
    char buffer[1024];
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// The second the system started, from /proc/stat; 0 when it cannot be told.
long long BootSecond() {
    FILE* stat = std::fopen("/proc/stat", "re");
    if (stat == nullptr) {
        return 0;
    }
    char line[512];
    long long boot = 0;
    while (std::fgets(line, sizeof line, stat) != nullptr) {
        if (std::sscanf(line, "btime %lld", &boot) == 1) {
            break;
        }
    }
    std::fclose(stat);
    return boot;
}

}  // namespace

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    std::string path = "/proc/" + std::to_string(processId);
    int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HandleObject* handle = new HandleObject;
    handle->fd = fd;
    return handle;
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME*, FILETIME*, FILETIME*) {
    HandleObject* handle = ObjectOf(process);
    std::string stat = handle == nullptr ? "" : FirstLine(handle->fd, "stat");
    // The start is the 22nd field, counted after the name, which may hold spaces itself.
    size_t nameEnd = stat.rfind(')');
    unsigned long long ticks = 0;
    long long boot = BootSecond();
    long perSecond = sysconf(_SC_CLK_TCK);
    if (nameEnd == std::string::npos || boot == 0 || perSecond <= 0 ||
        std::sscanf(stat.c_str() + nameEnd + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d "
                    "%*d %llu",
                    &ticks) != 1) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The boot second is whole, cut down: the start comes out no later than it was, so that
    // a file written by the process never looks older than the process.
    long long nanoseconds = (boot + static_cast<long long>(ticks / perSecond)) * 1000000000LL +
                            static_cast<long long>(ticks % perSecond) * (1000000000LL / perSecond);
    *creation = FileTimeOf(nanoseconds);
    return TRUE;
}
