/*
 * Gives each program its Czech box caption; any value other than Zelpull or Zelpush gets the third
 * title.
 */
#include "program_identity.h"

#include "short_text.h"

std::string ProgramTitle(Program program) {
    switch (program) {
        case Program::Zelpull:
            return Ansi("Příjem souboru z ZELa");
        case Program::Zelpush:
            return Ansi("Přenos souboru do ZELa");
        default:
            return Ansi("Rozdělení celkové zálohy ZELa");
    }
}
