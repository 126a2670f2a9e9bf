// What the open and save dialogs share: the dialog record filled from one request, and the
// chosen path read back.
#pragma once

#include <optional>
#include <string>

#include "win32.h"

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    std::string filter;  // pairs, each text ended by a NUL, then one more NUL
    std::string title;
    std::string defaultExtension;  // without its dot
    std::string initialFolder;     // empty: where the dialog likes
    std::string proposedName;      // what the file field starts with; cut to a short text
    DWORD flags = 0;
};

// The chosen path; nothing on Cancel or when the dialog fails.
std::optional<std::string> ShowFileDialog(FileDialogKind kind, const FileDialogRequest& request);
