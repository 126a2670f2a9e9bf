// Windows-1250 and CP852 to and from UTF-8 at the system boundary, on the layer's own tables,
// and the program's own texts on standard output. The names the system gives are kept by
// ../shared/system_names.cpp, which the Windows layer shares.
#include "text_boundary.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "codepage.h"
#include "codepage_tables.h"
#include "terminal.h"

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8FromTable(const uint16_t* table, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        uint16_t cp = table[b];
        AppendUtf8(out, (b >= 0x80 && cp == 0) ? '?' : cp);
    }
    return out;
}

// Decodes one character; a malformed sequence counts as one unknown character.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char lead = s[i++];
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0) {
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// With `sources`, also the UTF-8 bytes that each output byte stands for.
std::string TableFromUtf8(const uint16_t* table, std::string_view utf8,
                          std::vector<std::string_view>* sources = nullptr) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t start = i;
        uint32_t cp = NextCodePoint(utf8, i);
        if (sources != nullptr) {
            sources->push_back(utf8.substr(start, i - start));
        }
        char byte = '?';
        if (cp < 0x80) {
            byte = static_cast<char>(cp);
        } else {
            for (int c = 0x80; c < 256; ++c) {
                if (table[c] == cp) {
                    byte = static_cast<char>(c);
                    break;
                }
            }
        }
        out += byte;
    }
    return out;
}

}  // namespace

std::string AnsiFromUtf8(std::string_view utf8) {
    return TableFromUtf8(kWindows1250, utf8);
}
std::string AnsiFromUtf8Traced(std::string_view utf8, std::vector<std::string_view>& sources) {
    return TableFromUtf8(kWindows1250, utf8, &sources);
}
std::string Utf8FromAnsi(std::string_view ansi) {
    return Utf8FromTable(kWindows1250, ansi);
}
std::string OemFromUtf8(std::string_view utf8) {
    return TableFromUtf8(kCp852, utf8);
}
std::string Utf8FromOem(std::string_view oem) {
    return Utf8FromTable(kCp852, oem);
}

void WriteStandardOutput(const std::string& ansi) {
    std::fputs(TerminalText(Utf8FromAnsi(ansi)).c_str(), stdout);
}
