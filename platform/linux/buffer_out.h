// A text handed out as Win32's A calls hand out a string into the caller's buffer.
#pragma once

#include <cstring>
#include <string>

#include "win32.h"

// Copies `text` with its ending zero when the `length` bytes of `buffer` take it, and gives
// its length; else copies nothing and gives the size needed, the zero included.
inline DWORD CopyToBuffer(const std::string& text, DWORD length, LPSTR buffer) {
    if (text.size() + 1 > length) {
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
