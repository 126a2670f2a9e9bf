/*
 * Tests for choosing the name for the name block from a file path. The name is the part after the
 * last '/', '\\' or ':', with ".txt" (ASCII letters in any case) removed only when its first
 * occurrence ends the name, and then cut to 32 bytes. They also check the block BuildNameBlock
 * makes from such a name.
 */
#include <gtest/gtest.h>

#include "block_name.h"
#include "name_block.h"
#include "short_text.h"

namespace {

TEST(ChooseNameBlockName, FileNamePartWithoutAFinalTxt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/texty/Dopis.txt", "Dopis"},
        {"C:\\TEXTY\\Dopis.txt", "Dopis"},
        {"A:README", "README"},
        {"a/b:c\\d.TXT", "d"},
        {"Dopis.tXt", "Dopis"},
        {"poznamky.TXT.txt", "poznamky.TXT.txt"},  // ".TXT" comes earlier: nothing goes
        {"a.txtb", "a.txtb"},
        {".txt", ""},
        {"txt", "txt"},
        {"abc", "abc"},
        {"texty/", ""},
        {"", ""},
        {"Zapisky_z_porady_o_rozpoctu_na_rok_2025A", "Zapisky_z_porady_o_rozpoctu_na_r"},  // 40
        {"Zapisky_z_porady_o_rozpoctu_na_r.txt", "Zapisky_z_porady_o_rozpoctu_na_r"},
    };
    for (auto [fileName, name] : cases) {
        EXPECT_EQ(ChooseNameBlockName(fileName), name) << fileName;
    }
}

TEST(ChooseNameBlockName, OnlyAsciiLettersCountForTheEnding) {
    // Windows-1250 letters keep their case and are not taken for "T", "X".
    EXPECT_EQ(ChooseNameBlockName(Ansi("Čtení.TXT")), Ansi("Čtení"));
    EXPECT_EQ(ChooseNameBlockName(Ansi("Čtení.ťxt")), Ansi("Čtení.ťxt"));
}

TEST(ChooseNameBlockName, CzechNameGoesIntoTheBlockInTheDevicesCodePage) {
    Block block = BuildNameBlock(ChooseNameBlockName(Ansi("texty/Žluťoučký kůň.txt")));
    // The block holds the name in the device's code page, spaces up to 32 bytes, then bytes 1, 2,
    // 3, then spaces up to 128.
    std::string expected = "\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5";  // CP852
    expected.resize(32, ' ');
    expected += "\x01\x02\x03";
    expected.resize(128, ' ');
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);
}

}  // namespace
