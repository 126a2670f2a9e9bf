#include "section_folder.h"

#include "message_box.h"
#include "messages.h"
#include "own_calls.h"
#include "run_end.h"

std::optional<std::string> FolderPathOf(const std::string& backupPath) {
    // Only the file's own name may give the extension: a "." in a folder on the way would
    // put the section files into that folder's parent, or into a folder the user never named.
    // Windows takes "/" as well as its own separator.
    const char separators[] = {'/', kPathSeparator, '\0'};
    size_t slash = backupPath.find_last_of(separators);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = backupPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::nullopt;
    }
    return backupPath.substr(0, dot);
}

std::string CreateSectionFolder(const std::string& backupPath) {
    std::optional<std::string> folder = FolderPathOf(backupPath);
    if (!folder) {
        // Without an extension the folder would be the part file itself: refused plainly.
        Fatal(NoExtensionText(backupPath));
    }
    DWORD error = CreateDirectoryA(folder->c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_ALREADY_EXISTS &&
        ShowBox(FolderExistsText(*folder), kStyleQuestionNoByDefault) == IDYES) {
        error = ERROR_SUCCESS;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        EndRun();
    }
    if (error != ERROR_SUCCESS) {
        Fatal(CannotCreateFolderMessage(*folder, static_cast<int32_t>(error)));
    }
    return *folder;
}
