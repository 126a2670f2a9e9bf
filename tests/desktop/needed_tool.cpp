/*
 * Reports whether a tool or package was found; when the CI environment variable is set and not
 * empty, a missing one also adds a test failure.
 */
#include "needed_tool.h"

#include <cstdlib>

#include "child_process.h"

bool NeededFound(bool found, const std::string& what) {
    const char* ci = std::getenv("CI");
    // An empty CI value counts as unset, so only a set, non-empty CI makes a missing tool fail the
    // test.
    if (!found && ci != nullptr && *ci != '\0') {
        ADD_FAILURE() << what << " is not installed, and under CI a test must not skip for it";
    }
    return found;
}

bool NeededToolFound(const std::string& tool) {
    return NeededFound(FoundInPath(tool), tool);
}
