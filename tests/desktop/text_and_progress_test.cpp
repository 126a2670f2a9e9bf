// The terminal's code set and the text of the progress line.
#include <gtest/gtest.h>

#include "program_identity.h"
#include "progress.h"
#include "terminal.h"
#include "text_boundary.h"

const Program kThisProgram = Program::Zelpull;

namespace {

TEST(TerminalText, ConvertsForALocaleThatIsNotUtf8) {
    EXPECT_EQ(TextForCodeset("Příjem souboru z ZELa", "ISO-8859-2"), "P\xF8\xEDjem souboru z ZELa");
    EXPECT_EQ(TextFromCodeset("P\xF8\xEDjem", "ISO-8859-2"), "Příjem");
    // A character the code set lacks becomes something readable, never raw UTF-8.
    std::string euro = TextForCodeset("€ 5 ok", "ISO-8859-2");
    EXPECT_EQ(euro.find('\xE2'), std::string::npos) << euro;
    EXPECT_EQ(euro.substr(euro.size() - 5), " 5 ok");
    // A malformed sequence costs one "?", not the rest of the text.
    EXPECT_EQ(TextForCodeset("a\xC5x", "ISO-8859-2"), "a?x");
}

TEST(TerminalText, Utf8AndTheCLocalePassUnchanged) {
    // The C locale's ASCII says nothing about the terminal, which is UTF-8 almost always.
    for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968", ""}) {
        EXPECT_EQ(TextForCodeset("Příjem ×", codeset), "Příjem ×") << codeset;
        EXPECT_EQ(TextFromCodeset("Příjem ×", codeset), "Příjem ×") << codeset;
    }
}

TEST(ProgressText, ShowsPartBytesShareBlocksRateTimeAndTimeLeft) {
    struct Case {
        ProgressFigures figures;  // part, bytes, total, blocks, elapsed ms
        std::string text;
        int percent;
    };
    const Case cases[] = {
        {{0, 4736, 0, 37, 925}, "Přenos: 4 kB, bloky: 37, 5120 B/s, 0:00", -1},
        {{0, 4736, 10496, 37, 3000},
         "Přenos: 45 % (4 kB z 10 kB), bloky: 37, 1578 B/s, 0:03, zbývá 0:03",
         45},
        {{0, 0, 0, 0, 0}, "Přenos: 0 B, bloky: 0, 0:00", -1},
        // Nothing moved yet: no rate, so no time left either.
        {{1, 0, 1048576, 0, 5000},
         "Přenos: část 1 ze 4, 0 % (0 B z 1,0 MB), bloky: 0, 0 B/s, 0:05",
         0},
        {{0, 1000, 900, 9, 61000},
         "Přenos: 100 % (1000 B z 900 B), bloky: 9, 16 B/s, 1:01, zbývá 0:00",
         100},
        {{0, 1048576, 0, 8192, 3723000}, "Přenos: 1,0 MB, bloky: 8192, 281 B/s, 1:02:03", -1},
        // 12 s into part 2 of a three-minute backup the share is the whole backup's.
        {{2, 118784, 1048576, 928, 21000},
         "Přenos: část 2 ze 4, 11 % (116 kB z 1,0 MB), bloky: 928, 5656 B/s, 0:21, zbývá 2:44",
         11},
        {{4, 4294967295u, 4294967295u, 1, 1},
         "Přenos: část 4 ze 4, 100 % (4095,9 MB z 4095,9 MB), bloky: 1, 4294967295000 B/s, "
         "0:00, zbývá 0:00",
         100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromAnsi(ProgressText(c.figures)), c.text);
        EXPECT_EQ(ProgressPercent(c.figures), c.percent);
    }
    EXPECT_EQ(Utf8FromAnsi(WaitingLead({3, 700000, 1048576, 5469, 130000}) + "7" + WaitingTail()),
              "Přenos: část 3 ze 4, 66 % (683 kB z 1,0 MB), čekám na ZEL, nejdéle ještě 7 s");
}

TEST(SizeText, CzechUnitsCutDownNeverUp) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},      {1024, "1 kB"},      {98560, "96 kB"},
        {1048575, "1023 kB"}, {1048576, "1,0 MB"},   {1153433, "1,0 MB"}, {1153434, "1,1 MB"},
        {10485759, "9,9 MB"}, {10485760, "10,0 MB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(SizeText(bytes), text) << bytes;
    }
}

}  // namespace
