/*
 * Maps a transfer mode to its row in three tables: the file-dialog filter lists, the default
 * extensions, and the instruction texts for Zelpull and Zelpush. Every lookup goes through Index,
 * so a mode outside 1 to 3 gets the text-mode row. ShowInstructionBox shows the chosen text and
 * ends the run when the user picks Cancel.
 */
#include "transfer_mode.h"

#include <string_view>

#include "message_box.h"
#include "run_end.h"
#include "short_text.h"

namespace {

// The row of the mode tables.
int Index(TransferMode mode) {
    // Mode 1 is row 0, so kCompleteBackup (3) gives row 2; any value outside 1 to 3 gives row 0.
    return (mode >= kTextMode && mode <= kCompleteBackup) ? mode - kTextMode : 0;
}

}  // namespace

std::string FilterTableEntry(TransferMode mode) {
    using namespace std::string_view_literals;
    // Each view holds the whole list, the NULs inside it and the second NUL that ends it.
    static constexpr std::string_view kFilters[3] = {
        "textové soubory (*.txt)\0*.txt\0všechny soubory (*.*)\0*.*\0\0"sv,
        "zálohy oddílů a funkcí (*.zel)\0*.zel\0\0"sv,
        "celkové zálohy ZELa (*.ze0)\0*.ze0\0\0"sv,
    };
    // With the sv literals, the inner NULs and the closing double NUL count in each view's length,
    // where a plain char pointer would stop at the first NUL.
    return Ansi(kFilters[Index(mode)]);
}

std::string ExtensionTableEntry(TransferMode mode) {
    static const char* const kExtensions[3] = {"txt", "zel", "ze0"};
    return kExtensions[Index(mode)];
}

std::string InstructionText(Program program, TransferMode mode) {
    // In the two texts of the text mode the blank before "periferie" is a non-breaking space.
    static const char* const kZelpull[3] = {
        "Na ZELu zvolte V:Vstupní a výstupní funkce, Ř:Uložení oddílu do\u00A0periferie, vyberte "
        "oddíl a pokračujte stiskem klávesy Enter.",
        "Na ZELu zvolte V:Vstupní a výstupní funkce, *:Zálohování jednotlivých oddílů, vyberte "
        "oddíl a pokračujte stiskem klávesy Enter.",
        "Na ZELu zvolte V:Vstupní a výstupní funkce, É:Zálohování všech oddílů a pokračujte "
        "stiskem klávesy Enter.",
    };
    static const char* const kZelpush[3] = {
        "Na ZELu zvolte V:Vstupní a výstupní funkce, R:Načtení souboru z\u00A0periferie, vyberte "
        "oblast paměti a pokračujte stiskem klávesy Enter.",
        "Na ZELu zvolte V:Vstupní a výstupní funkce, +:Doplnění funkcí uživatelské nabídky, "
        "vyberte oblast paměti a pokračujte stiskem klávesy Enter.",
        "Na ZELu zvolte V:Vstupní a výstupní funkce, Ě:Nastavení všech pamětí podle záložní "
        "kopie, připravte ZELa na přenos a pokračujte stiskem klávesy Enter.",
    };
    // Any program other than Zelpush takes the Zelpull row.
    return Ansi(program == Program::Zelpush ? kZelpush[Index(mode)] : kZelpull[Index(mode)]);
}

void ShowInstructionBox(Program program, TransferMode mode) {
    // Only Cancel ends the run; with any other button the call returns and the caller goes on.
    if (ShowBox(InstructionText(program, mode), kStyleInstruction) == IDCANCEL) {
        EndRun();
    }
}
