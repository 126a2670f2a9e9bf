// Times as Win32 gives them: 100-nanosecond steps since 1601.
#pragma once

#include "win32.h"

// The FILETIME of a time given in nanoseconds since 1970.
FILETIME FileTimeOf(long long nanosecondsSince1970);
