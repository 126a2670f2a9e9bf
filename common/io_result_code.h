// Program frame: the error number a failed open or create shows, and that a failed read, write
// or close stops the run with.
#pragma once

#include <cstdint>

#include "win32.h"

// The Windows error, with 19..31 shown plus 131 and a sharing violation shown as 5 (the numbers
// and their meanings: error_numbers.h).
int32_t IoResultCode(DWORD windowsError);
