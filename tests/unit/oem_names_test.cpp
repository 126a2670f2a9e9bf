// Names cross between the device's OEM code page (852) and the ANSI one (1250) byte for byte,
// alike in both builds: a character the other page lacks becomes "?", never a look-alike
// (the real Windows calls would turn a box line into "-" or "„" into a plain quote).
#include <gtest/gtest.h>

#include "win32.h"

namespace {

struct ByteCase {
    unsigned char from;
    unsigned char to;
};

TEST(OemNames, OemBytesBecomeAnsiOrQuestionMark) {
    const ByteCase cases[] = {
        {'A', 'A'},   {0x01, 0x01}, {0x7F, 0x7F}, {0xA0, 0xE1}, {0xB5, 0xC1},
        {0xD8, 0xEC}, {0xFD, 0xF8}, {0xE6, 0x8A}, {0x9E, 0xD7}, {0xCF, 0xA4},
        {0xC4, '?'},  {0xB3, '?'},  {0xB0, '?'},
    };
    for (const ByteCase& c : cases) {
        char in = static_cast<char>(c.from);
        char out = 0;
        OemToCharBuffA(&in, &out, 1);
        EXPECT_EQ(static_cast<unsigned char>(out), c.to) << int{c.from};
    }
    char name[] = "\xA0\xC4\xFD";
    OemToCharA(name, name);
    EXPECT_STREQ(name, "\xE1?\xF8");
}

TEST(OemNames, AnsiBytesBecomeOemOrQuestionMark) {
    const ByteCase cases[] = {
        {'z', 'z'},  {0xE1, 0xA0}, {0x8A, 0xE6}, {0x9A, 0xE7}, {0xBB, 0xAF},
        {0x80, '?'}, {0x84, '?'},  {0xA9, '?'},  {0xB5, '?'},
    };
    for (const ByteCase& c : cases) {
        char in = static_cast<char>(c.from);
        char out = 0;
        CharToOemBuffA(&in, &out, 1);
        EXPECT_EQ(static_cast<unsigned char>(out), c.to) << int{c.from};
    }
}

}  // namespace
