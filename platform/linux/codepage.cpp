// OEM (CP852) and ANSI (Windows-1250) conversions of the device's bytes: OemToCharBuffA and
// the rest.
#include <array>

#include "codepage_tables.h"
#include "win32.h"

namespace {

using ByteTable = std::array<char, 256>;

// The byte of `to` that stands for the same character as byte b of `from`, "?" when none.
ByteTable MakeByteTable(const uint16_t* from, const uint16_t* to) {
    ByteTable table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = '?';
        if (b < 0x80) {
            table[b] = static_cast<char>(b);
            continue;
        }
        for (int c = 0x80; c < 256 && from[b] != 0; ++c) {
            if (to[c] == from[b]) {
                table[b] = static_cast<char>(c);
                break;
            }
        }
    }
    return table;
}

const ByteTable& OemToAnsiTable() {
    static const ByteTable table = MakeByteTable(kCp852, kWindows1250);
    return table;
}

const ByteTable& AnsiToOemTable() {
    static const ByteTable table = MakeByteTable(kWindows1250, kCp852);
    return table;
}

void Translate(const ByteTable& table, LPCSTR source, LPSTR target, DWORD length) {
    for (DWORD i = 0; i < length; ++i) {
        target[i] = table[static_cast<unsigned char>(source[i])];
    }
}

}  // namespace

BOOL OemToCharBuffA(LPCSTR source, LPSTR target, DWORD length) {
    Translate(OemToAnsiTable(), source, target, length);
    return TRUE;
}

BOOL OemToCharA(LPCSTR source, LPSTR target) {
    DWORD length = 0;
    while (source[length] != '\0') {
        ++length;
    }
    Translate(OemToAnsiTable(), source, target, length + 1);
    return TRUE;
}

BOOL CharToOemBuffA(LPCSTR source, LPSTR target, DWORD length) {
    Translate(AnsiToOemTable(), source, target, length);
    return TRUE;
}
