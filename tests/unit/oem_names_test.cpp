// Names cross between the device's OEM code page (852) and the ANSI one (1250) byte for byte.
// A letter both pages have is the same in both builds. A character the other page lacks
// becomes "?" on Linux; on Windows it is what the Windows call makes of it, a near letter
// where its table has one (a box line, "„" a plain quote) and "?" where it has none.
#include <gtest/gtest.h>

#include "win32.h"

namespace {

#ifdef _WIN32
constexpr bool kNearLetters = true;
#else
constexpr bool kNearLetters = false;
#endif

constexpr unsigned char kAnyNearLetter = 0;  // a look-alike: whichever, but not "?"

struct ByteCase {
    unsigned char from;
    unsigned char to;
    unsigned char nearLetter;  // what the Windows call gives instead of to's "?"
};

void ExpectConverted(const ByteCase& c, unsigned char out) {
    if (kNearLetters && c.nearLetter == kAnyNearLetter) {
        EXPECT_NE(out, '?') << int{c.from};
        EXPECT_NE(out, c.from) << int{c.from};
    } else {
        EXPECT_EQ(out, kNearLetters ? c.nearLetter : c.to) << int{c.from};
    }
}

TEST(OemNames, OemBytesBecomeAnsiOrQuestionMark) {
    const ByteCase cases[] = {
        {'A', 'A', 'A'},
        {0x01, 0x01, 0x01},
        {0x7F, 0x7F, 0x7F},
        {0xA0, 0xE1, 0xE1},
        {0xB5, 0xC1, 0xC1},
        {0xD8, 0xEC, 0xEC},
        {0xFD, 0xF8, 0xF8},
        {0xE6, 0x8A, 0x8A},
        {0x9E, 0xD7, 0xD7},
        {0xCF, 0xA4, 0xA4},
        {0xC4, '?', kAnyNearLetter},
        {0xB3, '?', kAnyNearLetter},
        {0xB0, '?', kAnyNearLetter},
    };
    for (const ByteCase& c : cases) {
        char in = static_cast<char>(c.from);
        char out = 0;
        OemToCharBuffA(&in, &out, 1);
        ExpectConverted(c, static_cast<unsigned char>(out));
    }
    char name[] = "\xA0\xC4\xFD";
    OemToCharA(name, name);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), 0xE1);
    ExpectConverted({0xC4, '?', kAnyNearLetter}, static_cast<unsigned char>(name[1]));
    EXPECT_EQ(static_cast<unsigned char>(name[2]), 0xF8);
    EXPECT_EQ(name[3], '\0');
}

TEST(OemNames, AnsiBytesBecomeOemOrQuestionMark) {
    const ByteCase cases[] = {
        {'z', 'z', 'z'},    {0xE1, 0xA0, 0xA0}, {0x8A, 0xE6, 0xE6},
        {0x9A, 0xE7, 0xE7}, {0xBB, 0xAF, 0xAF}, {0x80, '?', '?'},
        {0x84, '?', '"'},   {0xA9, '?', 'c'},   {0xB5, '?', 'u'},
    };
    for (const ByteCase& c : cases) {
        char in = static_cast<char>(c.from);
        char out = 0;
        CharToOemBuffA(&in, &out, 1);
        ExpectConverted(c, static_cast<unsigned char>(out));
    }
}

}  // namespace
