#include "current_folder.h"

#include "own_calls.h"
#include "short_text.h"
#include "win32.h"

std::string CurrentFolder() {
    char buffer[kShortTextMax + 1];
    DWORD length = GetCurrentDirectoryA(kShortTextMax, buffer);
    // A current folder that cannot be had or does not fit stays empty: names are then taken
    // in the current folder as they stand, never in the root.
    if (length == 0 || length >= kShortTextMax) {
        return "";
    }
    std::string folder(buffer, length);
    if (folder.back() != kPathSeparator) {
        folder += kPathSeparator;
    }
    return folder;
}
