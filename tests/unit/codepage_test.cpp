// The code-page tables against glibc's own converters.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text_boundary.h"
#include "win32.h"

namespace {

// What iconv makes of one byte, or "?" when it has no counterpart.
char IconvByte(const char* from, const char* to, unsigned char byte) {
    iconv_t cd = iconv_open(to, from);
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return (result == static_cast<size_t>(-1) || outPtr - out != 1) ? '?' : out[0];
}

TEST(CodePage, OemAndAnsiAgreeWithIconvByteForByte) {
    int oemUnmatched = 0;
    int ansiUnmatched = 0;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char ansi = 0;
        char oem = 0;
        OemToCharBuffA(&in, &ansi, 1);
        CharToOemBuffA(&in, &oem, 1);
        if (b < 0x80) {
            EXPECT_EQ(ansi, in);
            EXPECT_EQ(oem, in);
            continue;
        }
        EXPECT_EQ(ansi, IconvByte("CP852", "CP1250", static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(oem, IconvByte("CP1250", "CP852", static_cast<unsigned char>(b))) << b;
        oemUnmatched += ansi == '?';
        ansiUnmatched += oem == '?';
    }
    EXPECT_EQ(oemUnmatched, 29);
    EXPECT_EQ(ansiUnmatched, 29);
}

TEST(CodePage, CzechLettersCrossBothWays) {
    std::string ansi = AnsiFromUtf8("Příliš žluťoučký kůň ÚĚŠČŘŽÝÁÍÉ");
    std::string oem(ansi.size(), '\0');
    CharToOemBuffA(ansi.data(), oem.data(), static_cast<DWORD>(ansi.size()));
    EXPECT_EQ(Utf8FromOem(oem), "Příliš žluťoučký kůň ÚĚŠČŘŽÝÁÍÉ");
    std::string back(oem.size(), '\0');
    OemToCharBuffA(oem.data(), back.data(), static_cast<DWORD>(oem.size()));
    EXPECT_EQ(back, ansi);

    char zeroEnded[] = "\xA0\x9F";  // CP852 "á" "č"
    OemToCharA(zeroEnded, zeroEnded);
    EXPECT_EQ(Utf8FromAnsi(zeroEnded), "áč");
}

TEST(CodePage, Utf8BoundaryMarksWhatHasNoForm) {
    EXPECT_EQ(AnsiFromUtf8("a\u00A0b"),
              "a\xA0"
              "b");
    EXPECT_EQ(AnsiFromUtf8("€ ☃ 漢"), "\x80 ? ?");
    EXPECT_EQ(AnsiFromUtf8("\xFF\xFE"), "??");  // not UTF-8 at all
    EXPECT_EQ(Utf8FromAnsi("\x81"), "?");       // undefined in Windows-1250
    EXPECT_EQ(Utf8FromAnsi(AnsiFromUtf8("Přenos")), "Přenos");
}

// Each case in names of its own: the layer remembers what came from the system for the run.
TEST(SystemNames, PathsGetBackTheBytesTheSystemGave) {
    std::string cwd = AnsiFromSystem("/home/Иван");
    std::string argument = AnsiFromSystem("Smørrebrød.ze0");
    AnsiFromSystem("/data/Ольга/Дом/zápis.txt");
    AnsiFromSystem("/data/Ольга/Сад/zápis.txt");  // spelled the same in Windows-1250
    AnsiFromSystem("bad\xFF\xFEname");
    EXPECT_EQ(cwd, "/home/\?\?\?\?");
    EXPECT_EQ(argument, "Sm?rrebr?d.ze0");
    EXPECT_EQ(AnsiFromSystem("/home/plain/české"), AnsiFromUtf8("/home/plain/české"));
    const std::pair<std::string, std::string> cases[] = {
        {cwd, "/home/Иван"},
        {cwd + "/" + argument, "/home/Иван/Smørrebrød.ze0"},  // two names joined
        {"Sm?rrebr?d.ze3", "Smørrebrød.ze3"},                 // another part
        {"Sm?rrebr?d", "Smørrebrød"},                         // the folder of the parts
        {"Sm?rrebr?d/A.zel", "Smørrebrød/A.zel"},             // a file in it
        {"/data/\?\?\?\?\?/\?\?\?/z\xE1pis.txt", "/data/Ольга/Сад/zápis.txt"},  // the later one
        {"bad\?\?name", "bad\xFF\xFEname"},                                     // not UTF-8 at all
        {"x/Sm?rrebr?d", "x/Smørrebrød"},                                       // after a "/" only
        {"xSm?rrebr?d", "xSm?rrebr?d"},
        {".Sm?rrebr?d.ze0.zelpart", ".Smørrebrød.ze0.zelpart"},  // the staging file beside it
        {"x/.Sm?rrebr?d", "x/.Smørrebrød"},
        {"x.Sm?rrebr?d", "x.Sm?rrebr?d"},
        {"?.txt", "?.txt"},  // never came from the system
        {AnsiFromUtf8("Přenos/č"), "Přenos/č"},
    };
    for (const auto& [ansi, system] : cases) {
        EXPECT_EQ(SystemFromAnsi(ansi), system) << ansi;
    }
    // What is shown keeps the "?".
    EXPECT_EQ(Utf8FromAnsi(cwd), "/home/\?\?\?\?");
}

}  // namespace
