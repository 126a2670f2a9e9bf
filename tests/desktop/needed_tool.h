// Tools a test needs from outside the project (Xvfb, zenity, man, ...).
#pragma once

#include <gtest/gtest.h>

#include <string>

// Whether `tool` is on the PATH. Under CI (CI set in the environment) a missing tool is also a
// failure that names it: there a skipped test would pass for one that ran.
bool NeededToolFound(const std::string& tool);

// Skips the test when `tool` is missing, with the reason; under CI that fails it as well.
#define SKIP_WITHOUT_TOOL(tool)                                                         \
    if (!NeededToolFound(tool))                                                         \
    GTEST_SKIP() << (tool) << " is not installed (scripts/install-deps brings it)"
