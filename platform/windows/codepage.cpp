// OEM to ANSI and back for the names that cross to and from the device, as the Windows calls
// convert them (through UTF-16, a near letter where the target lacks one), but always
// between the device's CP852 and the programs' Windows-1250, whatever the system's pages.
#include <cstring>

#include "wide_text.h"
#include "windows_api.h"

namespace {

void ConvertBytes(LPCSTR source, LPSTR target, DWORD length, UINT from, UINT to) {
    for (DWORD i = 0; i < length; ++i) {
        char byte = source[i];
        wchar_t wide = 0;
        char converted = '?';
        if (static_cast<unsigned char>(byte) >= 0x80 &&
            MultiByteToWideChar(from, 0, &byte, 1, &wide, 1) == 1) {
            WideCharToMultiByte(to, 0, &wide, 1, &converted, 1, "?", nullptr);
        }
        target[i] = static_cast<unsigned char>(byte) < 0x80 ? byte : converted;
    }
}

}  // namespace

BOOL ZelOemToCharBuffA(LPCSTR source, LPSTR target, DWORD length) {
    ConvertBytes(source, target, length, kOemCodePage, kAnsiCodePage);
    return TRUE;
}

BOOL ZelOemToCharA(LPCSTR source, LPSTR target) {
    ConvertBytes(source, target, static_cast<DWORD>(std::strlen(source)) + 1, kOemCodePage,
                 kAnsiCodePage);
    return TRUE;
}

BOOL ZelCharToOemBuffA(LPCSTR source, LPSTR target, DWORD length) {
    ConvertBytes(source, target, length, kAnsiCodePage, kOemCodePage);
    return TRUE;
}
