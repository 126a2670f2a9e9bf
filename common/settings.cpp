/*
 * Reads integer settings from section ZEL of WIN.INI; Hint defaults to on.
 */
#include "settings.h"

#include "win32.h"

int32_t ReadSetting(const char* key, int32_t defaultValue) {
    return static_cast<int32_t>(GetProfileIntA("ZEL", key, defaultValue));
}

bool HintIsOn() {
    return ReadSetting("Hint", 1) == 1;
}
