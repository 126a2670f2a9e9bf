/*
 * Two code pages' 256-entry tables, indexed by byte; a zero entry translates to '?'.
 */
#pragma once

#include <cstdint>

extern const uint16_t kWindows1250[256];
extern const uint16_t kCp852[256];
