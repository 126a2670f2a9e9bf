// Files installed with the programs, found from the running program's own path: bin/'s
// neighbours under the same prefix, in the build tree as where they are installed.
#pragma once

#include <string>

// The full path of `relative` (from the prefix, e.g. "share/doc/zel-tools/navod.txt"), or ""
// when it is not there.
std::string InstalledFile(const std::string& relative);
