/*
 * Gives the system temporary path, or empty when the call fails or the path would not fit
 * kShortTextMax characters.
 */
#include "private_folder.h"

#include "short_text.h"
#include "win32.h"

std::string TemporaryFolder() {
    char buffer[kShortTextMax + 1];
    DWORD length = GetTempPathA(kShortTextMax, buffer);
    return (length == 0 || length >= kShortTextMax) ? "" : std::string(buffer, length);
}
