/*
 * Rejects a path longer than 255 bytes with ERROR_FILENAME_EXCED_RANGE; any other passes through
 * SystemFromAnsi into `utf8Path`.
 */
#include "system_path.h"

#include <cstring>

#include "errors.h"
#include "text_boundary.h"

namespace {

constexpr size_t kMaxPath = 255;

}  // namespace

bool SystemPath(LPCSTR ansiPath, std::string& utf8Path) {
    if (std::strlen(ansiPath) > kMaxPath) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    utf8Path = SystemFromAnsi(ansiPath);
    return true;
}
