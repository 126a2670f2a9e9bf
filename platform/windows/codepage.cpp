// OEM to ANSI and back for the names that cross to and from the device, one byte at a time
// through UTF-16. The real calls give a look-alike for a character the target lacks (a box
// line becomes "-"); a name then means something else than it did, so here it becomes "?".
#include <cstring>

#include "windows_api.h"

namespace {

char ConvertByte(char byte, UINT from, UINT to) {
    if (static_cast<unsigned char>(byte) < 0x80) {
        return byte;
    }
    wchar_t wide = 0;
    char converted = '?';
    BOOL usedDefault = FALSE;
    if (MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) != 1 ||
        WideCharToMultiByte(to, WC_NO_BEST_FIT_CHARS, &wide, 1, &converted, 1, "?", &usedDefault) !=
            1 ||
        usedDefault) {
        return '?';
    }
    return converted;
}

void ConvertBytes(LPCSTR source, LPSTR target, DWORD length, UINT from, UINT to) {
    for (DWORD i = 0; i < length; ++i) {
        target[i] = ConvertByte(source[i], from, to);
    }
}

}  // namespace

BOOL ZelOemToCharBuffA(LPCSTR source, LPSTR target, DWORD length) {
    ConvertBytes(source, target, length, CP_OEMCP, CP_ACP);
    return TRUE;
}

BOOL ZelOemToCharA(LPCSTR source, LPSTR target) {
    ConvertBytes(source, target, static_cast<DWORD>(std::strlen(source)) + 1, CP_OEMCP, CP_ACP);
    return TRUE;
}

BOOL ZelCharToOemBuffA(LPCSTR source, LPSTR target, DWORD length) {
    ConvertBytes(source, target, length, CP_ACP, CP_OEMCP);
    return TRUE;
}
