// What a test needs from outside the project (Xvfb, zenity, man, bash-completion, ...).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

// Passes `found` through. Under CI (CI set in the environment) a missing tool or package is
// also a failure that names it: there a skipped test would pass for one that ran.
bool NeededFound(bool found, const std::string& what);

// Whether `tool` is on the PATH, as above.
bool NeededToolFound(const std::string& tool);

// Skips the test when what it needs is missing, with the reason; under CI that fails it too.
#define SKIP_UNLESS_FOUND(found, what) \
    if (!NeededFound(found, what))     \
    GTEST_SKIP() << (what) << " is not installed (scripts/install-deps brings it)"
#define SKIP_WITHOUT_TOOL(tool) SKIP_UNLESS_FOUND(FoundInPath(tool), tool)
