// The terminal's code set and the text of the progress line.
#include <gtest/gtest.h>

#include "frame.h"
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

TEST(ProgressText, ShowsBytesShareBlocksRateAndTime) {
    struct Case {
        TransferProgress progress;
        uint32_t total;
        uint32_t elapsedMs;
        std::string text;
    };
    const Case cases[] = {
        {{37, 4736}, 0, 925, "Přenos: 4736 B, bloky: 37, 5120 B/s, 0:00"},
        {{37, 4736}, 10496, 3000, "Přenos: 45 % (4736 z 10496 B), bloky: 37, 1578 B/s, 0:03"},
        {{0, 0}, 0, 0, "Přenos: 0 B, bloky: 0, 0:00"},
        {{9, 1000}, 900, 61000, "Přenos: 100 % (1000 z 900 B), bloky: 9, 16 B/s, 1:01"},
        {{8192, 1048576}, 0, 3723000, "Přenos: 1048576 B, bloky: 8192, 281 B/s, 1:02:03"},
        {{1, 4294967295u},
         4294967295u,
         1,
         "Přenos: 100 % (4294967295 z 4294967295 B), bloky: 1, 4294967295000 B/s, 0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromAnsi(ProgressText(c.progress, c.total, c.elapsedMs)), c.text);
    }
}

}  // namespace
