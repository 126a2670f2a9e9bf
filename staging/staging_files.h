// Staging files made new by this run alone, each noted in the run's record before it is made,
// so that what kill -9 leaves of it a later run removes. A file or link already under a name
// (an earlier run's of the same process number, another user's in a shared folder) is never
// used: the next name is tried instead.
#pragma once

#include <string>

#include "win32.h"

// A new temporary file of this run's own (TemporaryPath), which only the user may read;
// `path` gives its name. Fails with ERROR_PATH_NOT_FOUND without a private temporary folder.
HANDLE CreateTemporaryStaging(std::string& path);

// A new staging file beside the target (BesidePathOf); `path` gives its name. It is private,
// or has the rights of `model` (the target), before any data are written.
HANDLE CreateStagingBeside(const std::string& receiveTarget, HANDLE model, std::string& path);
