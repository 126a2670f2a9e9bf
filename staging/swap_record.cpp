#include "swap_record.h"

#include <cstdint>

#include "own_calls.h"
#include "record_fields.h"
#include "run_record.h"
#include "win32.h"

namespace {

// The first line of a record, which tells its layout.
const char kRecordMark[] = "ZELSWAP2";
// The records' names in the state folder: "~ZELSWAP-<hash>.TMP".
const char kRecordPrefix[] = "~ZELSWAP-";
const char kRecordEnding[] = ".TMP";

// The fields, each ended by a zero byte (a name may hold a line feed, never a zero); the
// number of parts first, so that a record cut short is known as such.
std::string RecordContent(const SwapRecord& record) {
    std::vector<std::string> fields = {kRecordMark, std::to_string(record.folder.volume),
                                       std::to_string(record.folder.index),
                                       std::to_string(record.parts.size())};
    for (const RecordedPart& part : record.parts) {
        fields.insert(
            fields.end(),
            {part.target, part.staging, part.targetExisted ? "1" : "0",
             std::to_string(part.targetFile.volume), std::to_string(part.targetFile.index),
             std::to_string(part.stagingFile.volume), std::to_string(part.stagingFile.index)});
    }
    std::string content;
    for (const std::string& field : fields) {
        content += field + '\0';
    }
    return content;
}

constexpr size_t kHeadFields = 4;
constexpr size_t kPartFields = 7;

// A record cut short (a power cut while it was written, before any part changed) or of
// another layout is no record: finishing half of it would mix the backups.
std::optional<SwapRecord> ParseRecord(const std::vector<std::string>& fields) {
    SwapRecord record;
    uint64_t count = 0;
    if (fields.size() < kHeadFields || fields[0] != kRecordMark ||
        !ParseRecordNumber(fields[1], record.folder.volume) ||
        !ParseRecordNumber(fields[2], record.folder.index) ||
        !ParseRecordNumber(fields[3], count) ||
        fields.size() != kHeadFields + count * kPartFields) {
        return std::nullopt;
    }
    for (size_t at = kHeadFields; at < fields.size(); at += kPartFields) {
        RecordedPart part;
        part.target = fields[at];
        part.staging = fields[at + 1];
        part.targetExisted = fields[at + 2] == "1";
        if (!ParseRecordNumber(fields[at + 3], part.targetFile.volume) ||
            !ParseRecordNumber(fields[at + 4], part.targetFile.index) ||
            !ParseRecordNumber(fields[at + 5], part.stagingFile.volume) ||
            !ParseRecordNumber(fields[at + 6], part.stagingFile.index)) {
            return std::nullopt;
        }
        record.parts.push_back(part);
    }
    return record;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of(kPathSeparator);
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    return path.substr(FolderOf(path).size());
}

std::optional<FileIdentity> FolderIdentity(const std::string& folder) {
    FileIdentity identity;
    std::string name = folder.empty() ? "." : folder;
    if (!GetNameIdentity(name.c_str(), TRUE, &identity)) {
        return std::nullopt;
    }
    return identity;
}

// The backup's folder by identity and its first part's name, hashed (FNV-1a), in the user's
// state folder, where no one else can plant a record that would put their files in place of
// the user's, nor make the name first so that none can be written.
std::string SwapRecordPath(const FileIdentity& folder, const std::string& firstName) {
    std::string key =
        std::to_string(folder.volume) + '\0' + std::to_string(folder.index) + '\0' + firstName;
    uint32_t hash = 2166136261u;
    for (unsigned char c : key) {
        hash = (hash ^ c) * 16777619u;
    }
    const char digits[] = "0123456789ABCDEF";
    std::string name = kRecordPrefix;
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += digits[(hash >> shift) & 0xF];
    }
    // No state folder, no record: one in the current folder could be anyone's.
    std::string stateFolder = UserStateFolder();
    return stateFolder.empty() ? "" : stateFolder + name + kRecordEnding;
}

std::string RecordedName(const std::string& folder, const std::string& path) {
    bool beside = path.compare(0, folder.size(), folder) == 0 &&
                  path.find(kPathSeparator, folder.size()) == std::string::npos;
    return beside ? path.substr(folder.size()) : path;
}

std::string PathOfRecorded(const std::string& folder, const std::string& name) {
    return name.find(kPathSeparator) == std::string::npos ? folder + name : name;
}

bool WriteSwapRecord(const std::string& path, const SwapRecord& record) {
    std::string content = RecordContent(record);
    NoteRunFile(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    NoteRunFileMade(file);
    DWORD written = 0;
    bool done =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size() && FlushFileBuffers(file);
    return CloseHandle(file) && done;
}

std::optional<SwapRecord> ReadSwapRecord(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<std::string> fields = ReadRecordFields(file, 65536);
    CloseHandle(file);
    return ParseRecord(fields);
}

std::vector<FileIdentity> FilesOfUnfinishedSwaps() {
    std::vector<FileIdentity> files;
    std::string folder = UserStateFolder();
    WIN32_FIND_DATAA found{};
    std::string pattern = folder + kRecordPrefix + "*" + kRecordEnding;
    HANDLE search = folder.empty() ? INVALID_HANDLE_VALUE : FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        std::string path = folder + found.cFileName;
        std::optional<SwapRecord> record = ReadSwapRecord(path);
        FileIdentity itself;
        if (!record || !GetNameIdentity(path.c_str(), FALSE, &itself)) {
            continue;  // a record cut short is none: it goes with the run that wrote it
        }
        files.push_back(itself);
        for (const RecordedPart& part : record->parts) {
            files.push_back(part.stagingFile);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}
