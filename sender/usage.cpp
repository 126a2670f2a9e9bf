// What `zelpush --help` prints.
#include "help.h"
#include "usage_end.h"

// Built during static initialization. The two switch lines come from SwitchUsageLine for the
// section and complete backup modes. The settings and transfer sections are appended by shared
// helpers, given Zelpush's identity and command name.
const std::string kUsage =
    std::string(
        "Použití: zelpush [/f | /b] [SOUBOR]\n"
        "Pošle soubor do ZELa po sériové lince a odpovídá na jeho žádosti o bloky: text,\n"
        "zálohu oddílu (.zel) nebo celkovou zálohu ve čtyřech souborech (.ze0 až .ze3).\n"
        "\n") +
    SwitchUsageLine(kSectionBackup, "záloha jednoho oddílu (.zel)") +
    SwitchUsageLine(kCompleteBackup,
                    "celková záloha: části končící 0, 1, 2 a 3, ať je zadána kterákoli") +
    "  SOUBOR       co poslat; bez něj se zeptá dialog Otevřít\n"
    "  --help       vypíše tuto nápovědu\n"
    "  --version    vypíše verzi\n"
    "Soubor jménem --help zadejte jako ./--help.\n"
    "\n" +
    SettingsUsage(Program::Zelpush) + TransferUsageEnd("zelpush");
