#include "sweep.h"

#include <algorithm>

#include "own_calls.h"
#include "run_record.h"
#include "swap_record.h"

namespace {

// Removes what the record's run left, unless `needed` holds it; then the record, when nothing
// of it is left. A record its run still holds does not open, and stays as it is.
void SweepRecord(const std::string& path, const std::vector<FileIdentity>& needed) {
    HANDLE record = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (record == INVALID_HANDLE_VALUE) {
        return;
    }
    RunRecordContent content = ReadRunRecord(record);
    // One not yet begun may be a record that a starting run has made and is about to hold.
    bool left = !content.begun;
    for (const RunFile& file : content.files) {
        if (file.kept || !StillTheFileMade(file)) {
            continue;  // the user's now, gone, or no longer the file that the run made
        }
        bool isNeeded = std::find(needed.begin(), needed.end(), file.identity) != needed.end();
        if (isNeeded || !DeleteFileA(file.path.c_str())) {
            left = true;
        }
    }
    CloseHandle(record);
    if (!left) {
        DeleteFileA(path.c_str());
    }
}

}  // namespace

void SweepEndedRuns() {
    std::string folder = UserStateFolder();
    WIN32_FIND_DATAA found{};
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE
                                   : FindFirstFileA(RunRecordPattern(folder).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // What unfinished swaps need, by identity: a path spelled otherwise is still the same file.
    std::vector<FileIdentity> needed = FilesOfUnfinishedSwaps();
    do {
        SweepRecord(folder + found.cFileName, needed);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
