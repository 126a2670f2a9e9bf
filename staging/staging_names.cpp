/*
 * Builds staging file names: the per-process temporary file in the private temporary folder, and
 * the hidden and visible names beside a target. Each name after the first gets a counter suffix.
 * TemporaryFileName stores the first temporary name so IsTemporaryFile can recognize it; until it
 * is called, no path matches.
 */
#include "staging_names.h"

#include "number_text.h"
#include "own_calls.h"
#include "private_folder.h"
#include "win32.h"

namespace {

std::string temporaryFile;

const char kStagingEnding[] = ".zelpart";

// "" for the first name, "-2", "-3" … for the names tried after it.
std::string CounterSuffix(int32_t counter) {
    return counter == 1 ? "" : "-" + NumberText(counter);
}

}  // namespace

std::string TemporaryFileName() {
    // Stored so that IsTemporaryFile compares against the very name given out.
    temporaryFile = TemporaryPath(1);
    return temporaryFile;
}

bool IsTemporaryFile(const std::string& receiveTarget) {
    return !temporaryFile.empty() && receiveTarget == temporaryFile;
}

std::string TemporaryPath(int32_t counter) {
    return TemporaryFolder() + "~ZELTEMP-" +
           NumberText(static_cast<int32_t>(GetCurrentProcessId())) + "-" + NumberText(counter) +
           ".TMP";
}

std::string BesidePathOf(const std::string& receiveTarget, int32_t counter) {
    size_t slash = receiveTarget.find_last_of(kPathSeparator);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For "C:\a\b.ze0" and counter 2 this gives "C:\a\.b.ze0-2.zelpart". A path with no separator
    // gets only the leading dot.
    return receiveTarget.substr(0, nameStart) + "." + receiveTarget.substr(nameStart) +
           CounterSuffix(counter) + kStagingEnding;
}

std::string VisiblePathOf(const std::string& receiveTarget, int32_t counter) {
    return receiveTarget + CounterSuffix(counter) + kStagingEnding;
}
