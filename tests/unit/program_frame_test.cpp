/*
 * Checks the pieces the programs build their messages and dialogs from: plain decimal numbers,
 * two-digit date fields, joins cut to 255 bytes, failure messages that carry their code only while
 * the text still ends in it, the per-mode file-dialog and instruction tables, and the program
 * titles. Ansi turns the UTF-8 literals into the Windows-1250 bytes the functions return, so each
 * comparison is byte for byte.
 */
#include <gtest/gtest.h>

#include <climits>

#include "message_box.h"
#include "number_text.h"
#include "program_identity.h"
#include "short_text.h"
#include "transfer_mode.h"

namespace {

// NumberText adds no padding and no plus sign, and INT32_MIN comes out whole; TwoDigits pads to
// two digits but never cuts, so 2026 stays four.
TEST(NumberText, DecimalWithoutFill) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1000, "1000"},
        {INT32_MIN, "-2147483648"},
        {INT32_MAX, "2147483647"},
    };
    for (auto [value, text] : cases) {
        EXPECT_EQ(NumberText(value), text);
    }
    // Months, days, minutes and seconds.
    const std::pair<int32_t, const char*> twoDigits[] = {
        {0, "00"}, {7, "07"}, {12, "12"}, {2026, "2026"}};
    for (auto [value, text] : twoDigits) {
        EXPECT_EQ(TwoDigits(value), text);
    }
}

// The 250 bytes of path after the 7-byte start leave no room for the whole ending, so the text
// stops at 255 bytes with its start intact; empty pieces add nothing.
TEST(JoinText, KeepsTheFirst255Bytes) {
    std::string path(250, 'p');
    std::string text = JoinText({"CHYBA! ", path, " [kód 5]!"});
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 7), "CHYBA! ");
    EXPECT_EQ(JoinText({"a", "", "b"}), "ab");
}

// The number goes with the message while its text still ends in it; a name that cuts the text
// at 255 bytes cuts the number off too, and then none goes with it.
TEST(FailureMessage, EndsInItsNumberAndCarriesItWhileShown) {
    // FailureMessage joins the start, the name and " [kód N]!", and shownNumber is N while the
    // text still ends in that whole ending.
    NumberedMessage opened = FailureMessage(Ansi("CHYBA! Nelze otevřít soubor "), "a.ze0", 2);
    EXPECT_EQ(opened.text, Ansi("CHYBA! Nelze otevřít soubor a.ze0 [kód 2]!"));
    EXPECT_EQ(opened.shownNumber, 2);

    const std::string fixed = Ansi("POZOR! Nelze vytvořit soubor ");
    const std::string ending = Ansi(" [kód 150]!");
    // fits is sized so that start, name and ending come to exactly kShortTextMax; one more byte of
    // name pushes the final "!" out, the text then ends in "150]" and the number no longer goes
    // with it.
    std::string fits(kShortTextMax - fixed.size() - ending.size(), 'n');
    NumberedMessage longest = FailureMessage(fixed, fits, 150);
    EXPECT_EQ(longest.text, fixed + fits + ending);
    EXPECT_EQ(longest.shownNumber, 150);

    NumberedMessage cut = FailureMessage(fixed, fits + "n", 150);
    EXPECT_EQ(cut.text.size(), kShortTextMax);
    EXPECT_EQ(cut.text.substr(cut.text.size() - 4), "150]");
    EXPECT_EQ(cut.shownNumber, std::nullopt);
}

TEST(ModeTables, FiltersExtensionsAndInstructions) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs: each entry is a description and a pattern, each ending
    // in NUL, with one more NUL ending the list.
    EXPECT_EQ(FilterTableEntry(kTextMode),
              Ansi("textové soubory (*.txt)\0*.txt\0všechny soubory (*.*)\0*.*\0\0"s));
    EXPECT_EQ(FilterTableEntry(kSectionBackup), Ansi("zálohy oddílů a funkcí (*.zel)\0*.zel\0\0"s));
    EXPECT_EQ(FilterTableEntry(kCompleteBackup), Ansi("celkové zálohy ZELa (*.ze0)\0*.ze0\0\0"s));
    EXPECT_EQ(ExtensionTableEntry(kTextMode), "txt");
    EXPECT_EQ(ExtensionTableEntry(kSectionBackup), "zel");
    EXPECT_EQ(ExtensionTableEntry(kCompleteBackup), "ze0");

    // Only the text-mode texts hold the non-breaking space (Windows-1250 0xA0).
    EXPECT_NE(InstructionText(Program::Zelpull, kTextMode).find("do\xA0periferie"),
              std::string::npos);
    EXPECT_NE(InstructionText(Program::Zelpush, kTextMode).find("z\xA0periferie"),
              std::string::npos);
    for (TransferMode mode : {kSectionBackup, kCompleteBackup}) {
        EXPECT_EQ(InstructionText(Program::Zelpull, mode).find('\xA0'), std::string::npos);
        EXPECT_EQ(InstructionText(Program::Zelpush, mode).find('\xA0'), std::string::npos);
    }
    EXPECT_EQ(InstructionText(Program::Zelpush, kCompleteBackup),
              Ansi("Na ZELu zvolte V:Vstupní a výstupní funkce, Ě:Nastavení všech pamětí podle "
                   "záložní kopie, připravte ZELa na přenos a pokračujte stiskem klávesy Enter."));
}

// The first title is checked against raw Windows-1250 bytes, so it does not depend on Ansi being
// right.
TEST(ProgramTitle, InWindows1250) {
    EXPECT_EQ(ProgramTitle(Program::Zelpull), "P\xF8\xEDjem souboru z ZELa");
    EXPECT_EQ(ProgramTitle(Program::Zelpush), Ansi("Přenos souboru do ZELa"));
    EXPECT_EQ(ProgramTitle(Program::Zelsever), Ansi("Rozdělení celkové zálohy ZELa"));
}

}  // namespace
