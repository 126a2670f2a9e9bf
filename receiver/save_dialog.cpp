// The save dialog of Zelpull.
#include <cstring>

#include "modes.h"
#include "receiver_run.h"
#include "short_text.h"

bool ShowSaveDialog(ReceiverRun& run, const std::string& title) {
    char file[kShortTextMax] = {};
    std::strncpy(file, run.proposedName.c_str(), kShortTextMax - 1);
    std::string filter = FilterTable(run.mode);
    std::string extension = ExtensionTable(run.mode);
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = kShortTextMax;
    dialog.lpstrInitialDir = run.outputFolder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    dialog.lpstrDefExt = extension.c_str();
    if (!GetSaveFileNameA(&dialog)) {
        return false;
    }
    run.proposedName = std::string(file, strnlen(file, kShortTextMax));
    return true;
}
