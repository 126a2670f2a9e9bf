#include "received_files.h"

#include <vector>

#include "command_line.h"
#include "frame.h"

namespace {

const std::string& TemporaryName() {
    static const std::string name = std::string(1, PATH_SEPARATOR) + "~ZELTEMP.TMP";
    return name;
}

// The files a transfer that began with `receiveTarget` writes, in order.
std::vector<std::string> ReceivedPaths(std::string receiveTarget, int mode) {
    std::vector<std::string> paths = {receiveTarget};
    if (mode != kBackupMode) {
        return paths;
    }
    while (RaisePartCharacter(receiveTarget)) {
        paths.push_back(receiveTarget);
    }
    return paths;
}

std::vector<std::string> stagingToDiscard;
HANDLE openStaging = INVALID_HANDLE_VALUE;  // the staging file being written, if any

BOOL DiscardStaging(DWORD) {
    // Windows deletes no file that is still open: the one being written is closed first.
    if (openStaging != INVALID_HANDLE_VALUE) {
        CloseHandle(openStaging);
        openStaging = INVALID_HANDLE_VALUE;
    }
    for (const std::string& path : stagingToDiscard) {
        DeleteFileA(path.c_str());
    }
    // Not handled: the run still ends, which on Windows only a FALSE here lets happen.
    return FALSE;
}

}  // namespace

bool IsTemporaryFile(const std::string& receiveTarget) {
    return receiveTarget.find(TemporaryName()) != std::string::npos;
}

bool RaisePartCharacter(std::string& receiveTarget) {
    if (receiveTarget.empty()) {
        return false;
    }
    unsigned raised = static_cast<unsigned char>(receiveTarget.back()) + 1u;
    receiveTarget.back() = static_cast<char>(raised);
    return raised < '4';
}

std::string StagingPathOf(const std::string& receiveTarget) {
    size_t slash = receiveTarget.find_last_of(PATH_SEPARATOR);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return receiveTarget.substr(0, nameStart) + "." + receiveTarget.substr(nameStart) + ".zelpart";
}

HANDLE CreateStagingFile(const std::string& receiveTarget) {
    // A target that exists must be one we could write, as creating it in place would need.
    HANDLE existing =
        CreateFileA(receiveTarget.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        CloseHandle(existing);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return INVALID_HANDLE_VALUE;
    }
    openStaging = CreateFileA(StagingPathOf(receiveTarget).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    return openStaging;
}

void CloseStagingFile(BufferedFile& file) {
    openStaging = INVALID_HANDLE_VALUE;
    CloseBuffered(file);
}

void PutReceivedInPlace(const std::string& receiveTarget, int mode) {
    for (const std::string& path : ReceivedPaths(receiveTarget, mode)) {
        // The last step of writing the target: its failure stops the run like a failed write.
        if (!MoveFileExA(StagingPathOf(path).c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            RuntimeErrorStop(IoResultCode(GetLastError()));
        }
    }
}

void DeleteReceiveTargets(const std::string& receiveTarget, int mode) {
    for (const std::string& path : ReceivedPaths(receiveTarget, mode)) {
        DeleteFileA(StagingPathOf(path).c_str());
    }
    if (IsTemporaryFile(receiveTarget)) {
        DeleteFileA(receiveTarget.c_str());
    }
}

void DiscardStagingOnInterrupt(const std::string& receiveTarget, int mode) {
    for (const std::string& path : ReceivedPaths(receiveTarget, mode)) {
        stagingToDiscard.push_back(StagingPathOf(path));
    }
    SetConsoleCtrlHandler(DiscardStaging, TRUE);
}

bool MoveReceivedFile(const std::string& source, const std::string& destination,
                      BOOL failIfExists) {
    if (!CopyFileA(source.c_str(), destination.c_str(), failIfExists)) {
        return false;
    }
    DeleteFileA(source.c_str());
    return true;
}
