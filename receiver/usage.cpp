// What `zelpull --help` prints.
#include "help.h"
#include "usage_end.h"

// The help text is built from parts: a fixed description, one line for each of the two switches
// from SwitchUsageLine, the file argument and the help and version lines, then the settings text
// for Zelpull and the transfer text shared with the other program.
const std::string kUsage =
    std::string(
        "Použití: zelpull [/f | /b] [SOUBOR]\n"
        "Přijme jeden přenos ze ZELa po sériové lince a uloží jej: text, zálohu oddílu\n"
        "(.zel) nebo celkovou zálohu ve čtyřech souborech (.ze0 až .ze3).\n"
        "\n") +
    SwitchUsageLine(kSectionBackup, "záloha jednoho oddílu (.zel)") +
    SwitchUsageLine(kCompleteBackup, "celková záloha (čtyři soubory končící 0, 1, 2 a 3)") +
    "  SOUBOR       kam data uložit, bez dotazu (existující soubor se nahradí);\n"
    "               název s .$Zelpull$ jen určí složku dialogu Uložit\n"
    "  --help       vypíše tuto nápovědu\n"
    "  --version    vypíše verzi\n"
    "Soubor jménem --help zadejte jako ./--help.\n"
    "\n" +
    SettingsUsage(Program::Zelpull) + TransferUsageEnd("zelpull");
