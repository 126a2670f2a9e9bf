#include "help.h"

#include "frame.h"
#include "short_text.h"
#include "text_boundary.h"

namespace {

const char* CommandName(Program program) {
    switch (program) {
        case Program::Zelpull:
            return "zelpull";
        case Program::Zelpush:
            return "zelpush";
        default:
            return "zelsever";
    }
}

}  // namespace

const char kTransferUsageEnd[] =
    "Prostředí:\n"
    "  ZEL_COM1=ZAŘÍZENÍ   zařízení portu COM1 (přednost před [Ports])\n"
    "  ZEL_INI=SOUBOR      soubor nastavení\n"
    "  ZEL_UI=gui|tty|script   okna, terminál, nebo odpovědi ze souboru ZEL_ANSWERS\n"
    "  ZEL_TRANSCRIPT=SOUBOR   záznam oken a dialogů (JSON)\n"
    "  ZEL_CAPTURE=SOUBOR      záznam bajtů na lince (JSON)\n"
    "\n"
    "Návratový kód: 0 na konci každého běhu (i po chybovém hlášení nebo zrušení);\n"
    "125, když chybí odpověď a není se koho zeptat; 128 + číslo signálu po Ctrl-C;\n"
    "jinak číslo běhové chyby („Runtime error N“).\n"
    "\n";

void AnswerHelpOrVersion(const std::vector<std::string>& arguments, const std::string& usage) {
    for (const std::string& argument : arguments) {
        if (argument == "--help") {
            WriteStandardOutput(Ansi(usage));
            ExitProcess(0);
        }
        if (argument == "--version") {
            WriteStandardOutput(std::string(CommandName(kThisProgram)) + " " ZEL_VERSION "\n");
            ExitProcess(0);
        }
    }
}
