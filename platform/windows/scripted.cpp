/*
 * Reads ZEL_UI once, at the first call, and keeps whether it is exactly "script".
 */
#include "scripted.h"

#include <cstdlib>
#include <cstring>

bool ScriptedRun() {
    static const bool scripted = [] {
        const char* mode = std::getenv("ZEL_UI");
        return mode != nullptr && std::strcmp(mode, "script") == 0;
    }();
    return scripted;
}
