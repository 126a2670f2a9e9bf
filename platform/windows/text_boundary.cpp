// Conversions between UTF-8 (the sources' texts, the transcript) and the system's ANSI and
// OEM code pages, through UTF-16 as Windows converts. A character with no form in the
// target becomes "?", never a look-alike.
#include "text_boundary.h"

#include "windows_api.h"

namespace {

std::string Convert(std::string_view text, UINT from, UINT to) {
    if (text.empty()) {
        return "";
    }
    int sourceLength = static_cast<int>(text.size());
    int wideLength = MultiByteToWideChar(from, 0, text.data(), sourceLength, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(from, 0, text.data(), sourceLength, wide.data(), wideLength);
    DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = to == CP_UTF8 ? nullptr : "?";
    int length =
        WideCharToMultiByte(to, flags, wide.data(), wideLength, nullptr, 0, fallback, nullptr);
    std::string converted(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(to, flags, wide.data(), wideLength, converted.data(), length, fallback,
                        nullptr);
    return converted;
}

}  // namespace

std::string AnsiFromUtf8(std::string_view utf8) {
    return Convert(utf8, CP_UTF8, CP_ACP);
}

std::string Utf8FromAnsi(std::string_view ansi) {
    return Convert(ansi, CP_ACP, CP_UTF8);
}

std::string OemFromUtf8(std::string_view utf8) {
    return Convert(utf8, CP_UTF8, CP_OEMCP);
}

std::string Utf8FromOem(std::string_view oem) {
    return Convert(oem, CP_OEMCP, CP_UTF8);
}

// The programs' own side of the shared dialog code is UTF-8 (the script's answers): on Windows
// every other system text already arrives in the ANSI code page through the A-calls.
std::string AnsiFromSystem(std::string_view utf8) {
    return AnsiFromUtf8(utf8);
}

std::string SystemFromAnsi(std::string_view ansi) {
    return Utf8FromAnsi(ansi);
}

void WriteStandardOutput(const std::string& ansi) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
        std::wstring wide(ansi.size(), L'\0');
        int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                         wide.data(), static_cast<int>(wide.size()));
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(length), &written, nullptr);
    } else {
        WriteFile(output, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
    }
}
