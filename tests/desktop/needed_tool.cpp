#include "needed_tool.h"

#include <cstdlib>

#include "child_process.h"

bool NeededToolFound(const std::string& tool) {
    if (FoundInPath(tool)) {
        return true;
    }
    const char* ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0') {
        ADD_FAILURE() << tool << " is not installed, and under CI a test must not skip for it";
    }
    return false;
}
