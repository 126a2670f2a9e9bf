// The temporary files of ended runs: a run that could not clean up (kill -9, a power cut)
// leaves its file to the next run of the same user.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "part_swap.h"
#include "received_files.h"

namespace {

uint64_t StepsOf(const FILETIME& time) {
    return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The process number in "~ZELTEMP-<process>-<counter>.TMP"; 0 for another name.
DWORD ProcessOf(const char* name) {
    const char prefix[] = "~ZELTEMP-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0) {
        return 0;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(name + sizeof prefix - 1, &end, 10);
    return (*end == '-' && number <= MAXDWORD) ? static_cast<DWORD>(number) : 0;
}

// A run has ended when its process is gone, or when the process now under its number started
// after the file was last written: the number was taken again.
bool RunHasEnded(DWORD process, const FILETIME& lastWrite) {
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    FILETIME created{}, exited{}, kernel{}, user{};
    bool known = GetProcessTimes(handle, &created, &exited, &kernel, &user);
    CloseHandle(handle);
    return known && StepsOf(created) > StepsOf(lastWrite);
}

}  // namespace

void SweepEndedRuns() {
    std::string folder = TemporaryFolder();
    WIN32_FIND_DATAA found{};
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE
                                   : FindFirstFileA((folder + "~ZELTEMP-*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::string> needed = StagingOfUnfinishedSwaps();
    do {
        std::string path = folder + found.cFileName;
        DWORD process = ProcessOf(found.cFileName);
        if (process != 0 && process != GetCurrentProcessId() &&
            std::find(needed.begin(), needed.end(), path) == needed.end() &&
            RunHasEnded(process, found.ftLastWriteTime)) {
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
