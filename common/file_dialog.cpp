/*
 * Fills one OPENFILENAMEA from the request, shows the open or save dialog by kind, and reads the
 * chosen path back out of the same file buffer.
 */
#include "file_dialog.h"

#include <cstring>

#include "short_text.h"

std::optional<std::string> ShowFileDialog(FileDialogKind kind, const FileDialogRequest& request) {
    char file[kShortTextMax] = {};
    // The buffer starts with the proposed name, cut to leave room for its closing zero.
    std::strncpy(file, request.proposedName.c_str(), kShortTextMax - 1);
    OPENFILENAMEA dialog = {};
    // The older layout (76 bytes on 32-bit Windows), which every version of the dialog takes.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.lpstrFilter = request.filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = kShortTextMax;
    dialog.lpstrInitialDir = request.initialFolder.c_str();
    dialog.lpstrTitle = request.title.c_str();
    dialog.Flags = request.flags;
    dialog.lpstrDefExt = request.defaultExtension.c_str();
    BOOL chosen =
        kind == FileDialogKind::Open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    // strnlen keeps the read inside the buffer even if no zero ends it.
    return std::string(file, strnlen(file, kShortTextMax));
}
