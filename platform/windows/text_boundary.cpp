// The programs' texts are Windows-1250 and the device's names CP852 whatever code pages the
// system has: every conversion names its code page, and the system is met in UTF-16 (the W
// calls). A character with no form in the target becomes "?", never a look-alike.
#include "text_boundary.h"

#include <algorithm>
#include <cstring>

#include "codepage.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

std::wstring WideFrom(std::string_view text, UINT codePage) {
    if (text.empty()) {
        return L"";
    }
    int sourceLength = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, 0, text.data(), sourceLength, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), sourceLength, wide.data(), length);
    return wide;
}

std::string NarrowFrom(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) {
        return "";
    }
    DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
    int wideLength = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, fallback,
                                     nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), wideLength, narrow.data(), length, fallback,
                        nullptr);
    return narrow;
}

}  // namespace

std::string AnsiFromUtf8(std::string_view utf8) {
    return NarrowFrom(WideFrom(utf8, CP_UTF8), kAnsiCodePage);
}

std::string Utf8FromAnsi(std::string_view ansi) {
    return NarrowFrom(WideFrom(ansi, kAnsiCodePage), CP_UTF8);
}

std::string OemFromUtf8(std::string_view utf8) {
    return NarrowFrom(WideFrom(utf8, CP_UTF8), kOemCodePage);
}

std::string Utf8FromOem(std::string_view oem) {
    return NarrowFrom(WideFrom(oem, kOemCodePage), CP_UTF8);
}

// One character at a time (a surrogate pair is one), so that each Windows-1250 byte knows
// the UTF-8 bytes it stands for.
std::string AnsiFromUtf8Traced(std::string_view utf8, std::vector<std::string_view>& sources) {
    std::string ansi;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t length = 1;
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, utf8.size() - i);
        std::string converted = AnsiFromUtf8(utf8.substr(i, length));
        for (char byte : converted) {
            ansi += byte;
            sources.push_back(utf8.substr(i, length));
        }
        i += length;
    }
    return ansi;
}

std::wstring WideFromAnsi(std::string_view ansi) {
    return WideFrom(ansi, kAnsiCodePage);
}

std::wstring WideFromUtf8(std::string_view utf8) {
    return WideFromAnsi(AnsiFromUtf8(utf8));
}

std::wstring SystemWideFromAnsi(std::string_view ansi) {
    return WideFrom(SystemFromAnsi(ansi), CP_UTF8);
}

bool FitsAnsiPath(LPCSTR path) {
    if (path != nullptr && std::strlen(path) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

std::string Utf8FromWide(std::wstring_view wide) {
    return NarrowFrom(wide, CP_UTF8);
}

std::string AnsiFromSystemWide(std::wstring_view wide) {
    return AnsiFromSystem(Utf8FromWide(wide));
}

void WriteStandardOutput(const std::string& ansi) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
        std::wstring wide = WideFromAnsi(ansi);
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        // A file or a pipe: as `type` in a Czech console shows it (CP852, CRLF).
        std::string lines;
        for (char byte : ansi) {
            if (byte == '\n' && (lines.empty() || lines.back() != '\r')) {
                lines += '\r';
            }
            lines += byte;
        }
        std::string oem = NarrowFrom(WideFrom(lines, kAnsiCodePage), kOemCodePage);
        WriteFile(output, oem.data(), static_cast<DWORD>(oem.size()), &written, nullptr);
    }
}
