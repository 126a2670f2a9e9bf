#include "received_files.h"

#include <utility>
#include <vector>

#include "command_line.h"
#include "frame.h"
#include "short_text.h"

namespace {

// The files this run created and will delete unless kept: the temporary file, then one
// staging file for each target received into, in order.
struct ReceivedFile {
    std::string target;
    std::string path;
};
std::string temporaryFile;
std::vector<ReceivedFile> stagingFiles;
HANDLE openStaging = INVALID_HANDLE_VALUE;  // the staging file being written, if any

std::string TemporaryFolder() {
    char buffer[kShortTextMax + 1];
    DWORD length = GetTempPathA(kShortTextMax, buffer);
    return (length == 0 || length >= kShortTextMax) ? "" : std::string(buffer, length);
}

// A new file in the temporary folder that no other run has: the process number tells runs
// apart, the counter steps past files that an earlier run of the same number left.
HANDLE CreateUniqueTemporary(std::string& path) {
    std::string folder = TemporaryFolder();
    std::string process = NumberText(static_cast<int32_t>(GetCurrentProcessId()));
    for (int32_t counter = 1;; ++counter) {
        path = folder + "~ZELTEMP-" + process + "-" + NumberText(counter) + ".TMP";
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS ||
            counter == 1000) {
            return file;
        }
    }
}

std::string BesidePathOf(const std::string& receiveTarget) {
    size_t slash = receiveTarget.find_last_of(PATH_SEPARATOR);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return receiveTarget.substr(0, nameStart) + "." + receiveTarget.substr(nameStart) + ".zelpart";
}

// A target received into again (as a fuzzer's does) keeps one entry, with its newest file.
void Remember(const std::string& receiveTarget, const std::string& path) {
    for (ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            staging.path = path;
            return;
        }
    }
    stagingFiles.push_back({receiveTarget, path});
}

// Windows deletes no file that is still open: the staging file being written goes first.
void CloseOpenStaging() {
    if (openStaging != INVALID_HANDLE_VALUE) {
        CloseHandle(openStaging);
        openStaging = INVALID_HANDLE_VALUE;
    }
}

void DiscardReceived() {
    CloseOpenStaging();
    DeleteReceiveTargets();
}

BOOL DiscardOnInterrupt(DWORD) {
    DiscardReceived();
    // Not handled: the run still ends, which on Windows only a FALSE here lets happen.
    return FALSE;
}

}  // namespace

std::string CreateTemporaryFile() {
    HANDLE file = CreateUniqueTemporary(temporaryFile);
    if (file == INVALID_HANDLE_VALUE) {
        ReportUncreatableTarget(std::exchange(temporaryFile, ""));
    }
    CloseHandle(file);
    return temporaryFile;
}

bool IsTemporaryFile(const std::string& receiveTarget) {
    return !temporaryFile.empty() && receiveTarget == temporaryFile;
}

std::string StagingPathOf(const std::string& receiveTarget) {
    for (const ReceivedFile& staging : stagingFiles) {
        if (staging.target == receiveTarget) {
            return staging.path;
        }
    }
    return IsTemporaryFile(receiveTarget) ? receiveTarget : BesidePathOf(receiveTarget);
}

bool RaisePartCharacter(std::string& receiveTarget) {
    if (receiveTarget.empty()) {
        return false;
    }
    unsigned raised = static_cast<unsigned char>(receiveTarget.back()) + 1u;
    receiveTarget.back() = static_cast<char>(raised);
    return raised < '4';
}

HANDLE CreateStagingFile(const std::string& receiveTarget) {
    if (IsTemporaryFile(receiveTarget)) {
        openStaging = CreateFileA(receiveTarget.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        return openStaging;
    }
    // A target that exists must be one we could write, as creating it in place would need.
    HANDLE existing =
        CreateFileA(receiveTarget.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    bool exists = existing != INVALID_HANDLE_VALUE;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return INVALID_HANDLE_VALUE;
    }
    bool plainFile = !exists || GetFileType(existing) == FILE_TYPE_DISK;
    if (exists) {
        CloseHandle(existing);
    }
    std::string path = BesidePathOf(receiveTarget);
    HANDLE staging = INVALID_HANDLE_VALUE;
    if (plainFile) {
        // Never through a link someone left under the staging file's name.
        staging = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        DWORD error = GetLastError();
        if (staging == INVALID_HANDLE_VALUE &&
            (!exists || (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT))) {
            return INVALID_HANDLE_VALUE;
        }
    }
    if (staging == INVALID_HANDLE_VALUE) {
        staging = CreateUniqueTemporary(path);
    }
    if (staging != INVALID_HANDLE_VALUE) {
        Remember(receiveTarget, path);
    }
    openStaging = staging;
    return staging;
}

void CloseStagingFile(BufferedFile& file) {
    openStaging = INVALID_HANDLE_VALUE;
    CloseBuffered(file);
}

void ReportUncreatableTarget(const std::string& receiveTarget) {
    Fatal(JoinText({Ansi("CHYBA! Nelze vytvořit soubor "), receiveTarget, Ansi(" [kód "),
                    NumberText(IoResultCode(GetLastError())), "]!"}));
}

void PutReceivedInPlace(const std::string& receiveTarget, int mode) {
    if (IsTemporaryFile(receiveTarget)) {
        return;
    }
    std::string path = receiveTarget;
    do {
        std::string staging = StagingPathOf(path);
        bool placed = ReplaceFileA(path.c_str(), staging.c_str(), nullptr, 0, nullptr, nullptr) ||
                      (GetLastError() == ERROR_FILE_NOT_FOUND &&
                       MoveFileExA(staging.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        // The last step of writing the target: its failure stops the run like a failed write.
        if (!placed) {
            RuntimeErrorStop(IoResultCode(GetLastError()));
        }
    } while (mode == kBackupMode && RaisePartCharacter(path));
}

void DeleteReceiveTargets() {
    for (const ReceivedFile& staging : stagingFiles) {
        DeleteFileA(staging.path.c_str());
    }
    if (!temporaryFile.empty()) {
        DeleteFileA(temporaryFile.c_str());
    }
}

void DiscardReceivedAtEarlyEnd() {
    SetConsoleCtrlHandler(DiscardOnInterrupt, TRUE);
    BeforeEarlyEnd(DiscardReceived);
}

std::string KeepIncompleteText(const std::string& receiveTarget) {
    std::string staging = StagingPathOf(receiveTarget);
    if (staging == receiveTarget || MoveFileExA(staging.c_str(), receiveTarget.c_str(), 0)) {
        return receiveTarget;
    }
    // The target was there before the run: the part goes beside it, where it can be seen.
    for (int32_t counter = 1; counter <= 100; ++counter) {
        std::string visible =
            receiveTarget + (counter == 1 ? "" : "-" + NumberText(counter)) + ".zelpart";
        if (MoveFileExA(staging.c_str(), visible.c_str(), 0)) {
            return visible;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return staging;
}

bool MoveReceivedFile(const std::string& source, const std::string& destination,
                      BOOL failIfExists) {
    if (!CopyFileA(source.c_str(), destination.c_str(), failIfExists)) {
        return false;
    }
    DeleteFileA(source.c_str());
    return true;
}
