#include "open_dialog.h"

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
    char file[kShortTextMax] = {};
    OPENFILENAMEA dialog = {};
    // The older layout (76 bytes on 32-bit Windows), which every version of the dialog takes.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = kShortTextMax;
    dialog.lpstrInitialDir = currentDirectory;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = defaultExtension.c_str();
    if (!GetOpenFileNameA(&dialog)) {
        EndRun();
    }
    return file;
}
