// ReplaceFileA on full paths (see windows_api.h).
#include <string>

#include "windows_api.h"

namespace {

// When GetFullPathNameA fails (0) or the full path would need MAX_PATH or more characters, the
// name is passed on as given.
std::string FullPath(LPCSTR name) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? std::string(name) : std::string(full, length);
}

}  // namespace

BOOL ZelReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                     LPVOID exclude, LPVOID reserved) {
    return ReplaceFileA(FullPath(replaced).c_str(), FullPath(replacement).c_str(), backup, flags,
                        exclude, reserved);
}
