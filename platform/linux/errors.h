// Windows error numbers from errno, kept for GetLastError.
#pragma once

#include "win32.h"

// The Windows number for errno `err` after an operation on `path` (null when none); ENOENT
// becomes 3 rather than 2 when a folder on the way is missing.
DWORD WindowsErrorFromErrno(int err, const char* path);

// Sets the last error from errno and returns FALSE, for the common failure return.
BOOL FailWithErrno(const char* path = nullptr);
