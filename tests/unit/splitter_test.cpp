// Zelsever's pieces: plural forms, the summary texts, the folder and the section file names.
#include <gtest/gtest.h>

#include "backup_builder.h"
#include "messages.h"
#include "plural.h"
#include "section_files.h"
#include "section_folder.h"
#include "short_text.h"

namespace {

// Each count is paired with the form ChoosePluralForm must pick, and counts past 100 are included
// so that the choice is checked beyond the smallest numbers.
TEST(ChoosePluralForm, CzechRule) {
    const std::pair<int16_t, const char*> cases[] = {
        {0, "many"},  {1, "one"},   {2, "few"},   {4, "few"},   {5, "many"},  {11, "one"},
        {12, "many"}, {14, "many"}, {21, "one"},  {22, "few"},  {25, "many"}, {101, "one"},
        {111, "one"}, {112, "few"}, {20, "many"}, {10, "many"}, {3, "few"},   {24, "few"},
    };
    for (auto [count, form] : cases) {
        EXPECT_EQ(ChoosePluralForm(count, "one", "few", "many"), form) << count;
    }
}

// Each summary holds two words that change with a count: the verb follows the written count and
// the noun follows the total. In {5, 21} the 5 gives "Vytvořeno" while the 21 gives "soubor".
TEST(SummaryTexts, EndingsFollowTheirOwnCounts) {
    const std::tuple<int32_t, int32_t, const char*> some[] = {
        {1, 2, "POZOR! Vytvořen pouze 1 z\u00A0celkového počtu 2 soubory!"},
        {2, 5, "POZOR! Vytvořeny pouze 2 z\u00A0celkového počtu 5 souborů!"},
        {3, 8, "POZOR! Vytvořeny pouze 3 z\u00A0celkového počtu 8 souborů!"},
        {5, 21, "POZOR! Vytvořeno pouze 5 z\u00A0celkového počtu 21 soubor!"},
        {12, 13, "POZOR! Vytvořeno pouze 12 z\u00A0celkového počtu 13 souborů!"},
        {21, 22, "POZOR! Vytvořen pouze 21 z\u00A0celkového počtu 22 soubory!"},
    };
    for (const auto& [written, found, text] : some) {
        EXPECT_EQ(SomeWrittenText(written, found), Ansi(text)) << written << " " << found;
    }
    EXPECT_EQ(AllWrittenText(3), Ansi("Záloha úspěšně rozdělena na 3 soubory."));
    EXPECT_EQ(FolderExistsText("zaloha"),
              Ansi("POZOR! Složka zaloha již existuje! Je to tak v\u00A0pořádku?"));
    // The returned message keeps its text in a field, with the error code shown in brackets after
    // the folder name.
    EXPECT_EQ(CannotCreateFolderMessage("x/y", 3).text,
              Ansi("CHYBA! Nelze vytvořit složku x/y [kód 3]!"));
}

TEST(NumberedFileName, NumberGoesBeforeTheExtension) {
    // Number 1 leaves the name as it is. From 2 on, the number goes in parentheses before the last
    // extension only, so "a.b.zel" with 12 gives "a.b (12).zel".
    EXPECT_EQ(NumberedFileName("A.zel", 1), "A.zel");
    EXPECT_EQ(NumberedFileName("A.zel", 2), "A (2).zel");
    EXPECT_EQ(NumberedFileName("a.b.zel", 12), "a.b (12).zel");
    // These texts follow the same plural rule: 1 takes "soubor", 3 takes "soubory" and 610 takes
    // "souborů".
    EXPECT_EQ(MoreNotCreatedText(1), Ansi("POZOR! Nelze vytvořit ještě 1 soubor!"));
    EXPECT_EQ(MoreNotCreatedText(3), Ansi("POZOR! Nelze vytvořit ještě 3 soubory!"));
    EXPECT_EQ(MoreNotCreatedText(610), Ansi("POZOR! Nelze vytvořit ještě 610 souborů!"));
}

// The cut is made at the last dot of the final path part only. A name with no dot there, or an
// empty path, gives nullopt rather than the whole path. ".z.ze0" keeps ".z" because the cut is at
// its last dot.
TEST(FolderPathOf, DropsFromTheLastDotOfTheFileName) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"zal/zaloha.ze0", "zal/zaloha"},
        {"zaloha.ze2", "zaloha"},
        {"z.a.ze0", "z.a"},
        {"a.b/zaloha0", std::nullopt},  // a dot in a folder's name is no extension
        {"./zaloha0", std::nullopt},
        {"../sub/zaloha0", std::nullopt},
        {"jan.novak/zaloha2", std::nullopt},
        {"../sub/z.ze0", "../sub/z"},
        {".z.ze0", ".z"},
        {"zaloha0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(FolderPathOf(path), folder) << path;
    }
}

// The field is trimmed and turned into Windows-1250. Leading dots, separators, the zero byte and
// "?" each become "_", and ".zel" is added. "../../x" gives "___.._x" because only the leading
// ".." is replaced, while the inner ".." stays.
TEST(SectionFileName, ConvertedAndSafeAsOneName) {
    const std::pair<std::string, std::string> cases[] = {
        {"Adresy", "Adresy.zel"},
        {"  Pozn\xA0mky  ", "Pozn\xE1mky.zel"},  // CP852 "á" becomes Windows-1250 "á"
        {"../../x", "___.._x.zel"},              // no leading dot: a hidden name on Linux
        {"\\etc\\y", "_etc_y.zel"},
        {std::string("A\0B", 3), "A_B.zel"},  // the name is not cut at the zero
        {"?", "_.zel"},                       // "?" is no file name
#ifndef _WIN32
        {"\xB0", "_.zel"},  // no counterpart: "?" (Windows puts a look-alike there)
#endif
        {"", "_.zel"},
        {"..", "__.zel"},
        {".profile", "_profile.zel"},
        {"a.b", "a.b.zel"},
        {std::string(32, 'L'), std::string(32, 'L') + ".zel"},
    };
    // One image is reused: PutEntry overwrites entry 0 for each case before its name is read back.
    auto image = EmptyImage();
    for (const auto& [field, name] : cases) {
        PutEntry(*image, 0, field, 0, 0);
        EXPECT_EQ(SectionFileName(*image, 0), name) << field;
    }
}

}  // namespace
