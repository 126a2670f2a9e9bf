#include "staging_files.h"

#include <cstdint>

#include "private_folder.h"
#include "run_record.h"
#include "staging_names.h"

namespace {

// A name taken stops the search only after this many tries.
constexpr int32_t kNameTries = 1000;

// A staging file made new, noted in the run's record before it is made. Held with no sharing,
// so no one renames it, and with the right to rename it through the handle when it is placed.
HANDLE CreateNoted(const std::string& path, HANDLE model, DWORD attributes) {
    NoteRunFile(path);
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | attributes | FILE_FLAG_OPEN_REPARSE_POINT, model);
    if (file != INVALID_HANDLE_VALUE) {
        NoteRunFileMade(file);
        SetLastError(ERROR_SUCCESS);
    }
    return file;
}

// The first of the names that is free; `pathOf` gives the name for each counter.
template <typename PathOf>
HANDLE CreateUnderFreeName(PathOf pathOf, HANDLE model, DWORD attributes, std::string& path) {
    for (int32_t counter = 1;; ++counter) {
        path = pathOf(counter);
        HANDLE file = CreateNoted(path, model, attributes);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS ||
            counter == kNameTries) {
            return file;
        }
    }
}

}  // namespace

// The process number tells runs apart, the counter steps past files that an earlier run of
// the same number left.
HANDLE CreateTemporaryStaging(std::string& path) {
    if (TemporaryFolder().empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The temporary file stays visible: it is what the user is told of when the data stay.
    return CreateUnderFreeName(TemporaryPath, nullptr, 0, path);
}

HANDLE CreateStagingBeside(const std::string& receiveTarget, HANDLE model, std::string& path) {
    return CreateUnderFreeName(
        [&receiveTarget](int32_t counter) { return BesidePathOf(receiveTarget, counter); }, model,
        FILE_ATTRIBUTE_HIDDEN, path);
}
