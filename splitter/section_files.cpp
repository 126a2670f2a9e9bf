#include "section_files.h"

#include <algorithm>
#include <map>
#include <vector>

#include "file_identity.h"
#include "file_io.h"
#include "file_name.h"
#include "io_result_code.h"
#include "message_box.h"
#include "messages.h"
#include "number_text.h"

namespace {

// Warnings shown one by one; those after them are summed up in one box at the end, so that a
// damaged directory does not ask for hundreds of clicks.
constexpr int32_t kWarningsShown = 5;

// What the run has written so far: the files (by identity, so that a name spelled otherwise on
// a folder that ignores case is still found) and, per name, the number its copies got up to.
struct RunFiles {
    std::vector<FileIdentity> written;
    std::map<std::string, int> lastNumber;
    int32_t warnings = 0;
};

// Whether `path` is a file this run wrote (a link there is none of the run's files).
bool WrittenThisRun(const std::string& path, const RunFiles& run) {
    FileIdentity identity;
    return GetNameIdentity(path.c_str(), FALSE, &identity) &&
           std::find(run.written.begin(), run.written.end(), identity) != run.written.end();
}

// Creates the section's file under its name; where a file this run wrote has that name already
// (two entries of one name), under the next numbered name: no section replaces another one of
// the same run. A file that was there before the run is replaced. `path` is the one taken.
HANDLE CreateSectionFile(const std::string& folder, const std::string& name, RunFiles& run,
                         std::string& path) {
    int& number = run.lastNumber[name];
    number = number == 0 ? 1 : number;
    // Built whole: a path too long to hold fails to be created, it is never cut.
    while (WrittenThisRun(path = folder + NumberedFileName(name, number), run)) {
        ++number;
    }
    // Never through a link in the folder: it could point at any file outside it.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    FileIdentity identity;
    if (file != INVALID_HANDLE_VALUE && GetFileIdentity(file, &identity)) {
        run.written.push_back(identity);
    }
    return file;
}

void Warn(const NumberedMessage& message, RunFiles& run) {
    if (++run.warnings <= kWarningsShown) {
        ShowBox(message, kStyleWarning);
    }
}

}  // namespace

std::string SectionFileName(const BackupImage& image, uint32_t index) {
    std::string entry = EntryName(image, index);
    // A blank name would give the hidden ".zel".
    std::string name = (entry.empty() ? "_" : entry) + ".zel";
    // Over the whole length, so that a zero byte inside the name does not cut it.
    OemToCharBuffA(name.data(), name.data(), static_cast<DWORD>(name.size()));
    // The name comes from the backup file: no separator or forbidden character may stay.
    name = CleanFileName(name);
    // Nor a name that starts with a dot ("." and ".." give "..zel" and "...zel"): hidden on
    // Linux, and easily taken for the folder's own entries.
    for (size_t i = 0; i + 4 < name.size() && name[i] == '.'; ++i) {
        name[i] = '_';
    }
    return name;
}

std::string NumberedFileName(const std::string& name, int number) {
    if (number <= 1) {
        return name;
    }
    size_t dot = name.rfind('.');
    dot = dot == std::string::npos ? name.size() : dot;
    return name.substr(0, dot) + " (" + NumberText(number) + ")" + name.substr(dot);
}

SplitCount WriteSectionFiles(const BackupImage& image, const std::string& folder) {
    SplitCount count;
    RunFiles run;
    for (uint32_t index = 0; EntryDescribesSection(image, index); ++index) {
        ++count.found;
        std::string name = SectionFileName(image, index);
        // A broken entry costs its own file only: the walk goes on to the directory's end.
        if (!SectionIsIntact(image, index)) {
            // Shown as Windows' number for data that break their layout.
            Warn(CannotCreateFileMessage(folder + name, ERROR_INVALID_DATA), run);
            continue;
        }
        std::string path;
        HANDLE file = CreateSectionFile(folder, name, run, path);
        if (file == INVALID_HANDLE_VALUE) {
            Warn(CannotCreateFileMessage(path, IoResultCode(GetLastError())), run);
            continue;
        }
        Block header = SectionHeader(image, index);
        WriteOrStop(file, header.data(), static_cast<uint32_t>(header.size()));
        SectionBytes data = SectionData(image, index);
        WriteOrStop(file, data.data, data.size);
        CloseOrStop(file);
        ++count.written;
    }
    if (run.warnings > kWarningsShown) {
        ShowBox(MoreNotCreatedText(run.warnings - kWarningsShown), kStyleWarning);
    }
    return count;
}
