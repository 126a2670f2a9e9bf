// The programs' settings: integers of the section "ZEL" of the user's WIN.INI.
#pragma once

#include <cstdint>

int32_t ReadSetting(const char* key, int32_t defaultValue);

// The instruction box (and, in Zelpull, the save dialog for known names) is on only at 1.
bool HintIsOn();
