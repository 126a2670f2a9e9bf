#include "open_dialog.h"

#include "file_dialog.h"
#include "run_end.h"
#include "short_text.h"
#include "win32.h"

std::string ShowOpenDialog(const std::string& filter, const std::string& title,
                           const std::string& defaultExtension) {
    char currentDirectory[kShortTextMax] = {};
    // A folder whose path does not fit leaves the dialog to start where it likes.
    if (GetCurrentDirectoryA(kShortTextMax, currentDirectory) >= kShortTextMax) {
        currentDirectory[0] = '\0';
    }
    std::optional<std::string> file =
        ShowFileDialog(FileDialogKind::Open, {filter, title, defaultExtension, currentDirectory, "",
                                              OFN_FILEMUSTEXIST | OFN_HIDEREADONLY});
    if (!file) {
        EndRun();
    }
    return *file;
}
