// What `zelsever --help` prints.
#include "help.h"
#include "usage_end.h"

// The fixed Czech text is followed by whatever SplitterUsageEnd gives. It tells the user that only
// the first argument is read, and that a file named --help must be given as ./--help.
const std::string kUsage =
    std::string(
        "Použití: zelsever [SOUBOR.ze0]\n"
        "Rozdělí celkovou zálohu ZELa (čtyři soubory .ze0 až .ze3) na zálohy oddílů:\n"
        "vytvoří složku pojmenovanou po záloze, zapíše do ní jeden soubor .zel na každý\n"
        "oddíl a složku otevře.\n"
        "\n"
        "  SOUBOR.ze0   kterákoli část zálohy; bez ní se zeptá dialog Otevřít;\n"
        "               další argumenty se nečtou\n"
        "  --help       vypíše tuto nápovědu\n"
        "  --version    vypíše verzi\n"
        "Soubor jménem --help zadejte jako ./--help.\n"
        "\n"
        "Nečte žádné nastavení a nepoužívá sériový port.\n"
        "\n") +
    SplitterUsageEnd();
