#include "run_record.h"

#include <cstdint>

#include "current_folder.h"
#include "message_box.h"
#include "number_text.h"
#include "own_calls.h"
#include "record_fields.h"

namespace {

// The records' names in the state folder: "~ZELRUN-<process>-<n>.TMP".
const char kRecordPrefix[] = "~ZELRUN-";
const char kRecordEnding[] = ".TMP";

// The record's entries, each ended by a zero byte (a path may hold a line feed, never a zero):
// "R" once the run holds the record, "N<path>" before a file is made, "I<volume> <index>" once
// the file last noted is made, "K<path>" for a file left to the user.
HANDLE ownRecord = INVALID_HANDLE_VALUE;
std::string ownRecordPath;
std::vector<RunFile> ownFiles;

bool AddEntry(const std::string& entry, bool flush) {
    if (ownRecord == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::string bytes = entry + '\0';
    DWORD written = 0;
    // On the disk before the file is made: after a power cut too, no file of the run's is
    // unknown to its record.
    return WriteFile(ownRecord, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size() && (!flush || FlushFileBuffers(ownRecord));
}

std::string IdentityText(const FileIdentity& identity) {
    return std::to_string(identity.volume) + " " + std::to_string(identity.index);
}

bool ReadIdentity(const std::string& text, FileIdentity& identity) {
    size_t space = text.find(' ');
    return space != std::string::npos &&
           ParseRecordNumber(text.substr(0, space), identity.volume) &&
           ParseRecordNumber(text.substr(space + 1), identity.index);
}

}  // namespace

std::string AbsolutePathOf(const std::string& path) {
    bool absolute =
        !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
    return absolute ? path : CurrentFolder() + path;
}

std::string RunRecordPattern(const std::string& folder) {
    return folder + kRecordPrefix + "*" + kRecordEnding;
}

void BeginRunRecord() {
    std::string folder = UserStateFolder();
    if (folder.empty()) {
        return;
    }
    // The process number only makes the name unlikely to be taken; one taken (a run of another
    // PID namespace, a record left behind) steps on to the next.
    std::string process = NumberText(static_cast<int32_t>(GetCurrentProcessId()));
    for (int32_t counter = 1; counter <= 100; ++counter) {
        std::string path =
            folder + kRecordPrefix + process + "-" + NumberText(counter) + kRecordEnding;
        // No sharing: while this run lives, no other opens its record, which tells them so.
        HANDLE record =
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (record != INVALID_HANDLE_VALUE) {
            ownRecord = record;
            ownRecordPath = path;
            if (!AddEntry("R", false)) {
                EndRunRecord();
            }
            return;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) {
            return;
        }
    }
}

void NoteRunFile(const std::string& path) {
    std::string absolute = AbsolutePathOf(path);
    if (AddEntry("N" + absolute, true)) {
        ownFiles.push_back({absolute, false, {}, false});
    }
}

void NoteRunFileMade(HANDLE file) {
    FileIdentity identity;
    if (ownFiles.empty() || !GetFileIdentity(file, &identity)) {
        return;
    }
    if (AddEntry("I" + IdentityText(identity), false)) {
        ownFiles.back().made = true;
        ownFiles.back().identity = identity;
    }
}

void KeepRunFile(const std::string& path) {
    std::string absolute = AbsolutePathOf(path);
    if (AddEntry("K" + absolute, true)) {
        for (RunFile& file : ownFiles) {
            file.kept = file.kept || file.path == absolute;
        }
    }
}

void EndRunRecord() {
    if (ownRecord == INVALID_HANDLE_VALUE) {
        return;
    }
    bool left = false;
    for (const RunFile& file : ownFiles) {
        left = left || (!file.kept && StillTheFileMade(file));
    }
    CloseHandle(ownRecord);
    ownRecord = INVALID_HANDLE_VALUE;
    if (!left) {
        DeleteFileA(ownRecordPath.c_str());
    }
}

RunRecordContent ReadRunRecord(HANDLE record) {
    RunRecordContent content;
    for (const std::string& entry : ReadRecordFields(record)) {
        std::string rest = entry.empty() ? "" : entry.substr(1);
        switch (entry.empty() ? ' ' : entry[0]) {
            case 'R':
                content.begun = true;
                break;
            case 'N':
                content.files.push_back({rest, false, {}, false});
                break;
            case 'I':
                if (!content.files.empty()) {
                    content.files.back().made = ReadIdentity(rest, content.files.back().identity);
                }
                break;
            case 'K':
                for (RunFile& file : content.files) {
                    file.kept = file.kept || file.path == rest;
                }
                break;
            default:
                break;
        }
    }
    return content;
}

bool StillTheFileMade(const RunFile& file) {
    FileIdentity now;
    return file.made && GetNameIdentity(file.path.c_str(), FALSE, &now) && now == file.identity;
}
