/*
 * Converts the chosen path, drops it when it will not fit the caller's buffer, records the
 * outcome, then copies it in.
 */
#include "file_answer.h"

#include <cstring>

#include "text_boundary.h"
#include "transcript.h"

BOOL HandBackFile(OPENFILENAMEA* dialog, const FileQuestion& question,
                  std::optional<std::string> chosen) {
    std::string path;
    if (chosen) {
        path = AnsiFromSystem(*chosen);
        // nMaxFile counts the NUL, so a 10-byte path needs 11.
        if (dialog->lpstrFile == nullptr || path.size() + 1 > dialog->nMaxFile) {
            chosen.reset();
        }
    }
    RecordFileDialog(question,
                     chosen ? std::optional<std::string>(Utf8FromAnsi(path)) : std::nullopt);
    if (!chosen) {
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    return TRUE;
}
