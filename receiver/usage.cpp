// What `zelpull --help` prints.
#include "help.h"
#include "usage_end.h"

const std::string kUsage =
    std::string(
        "Použití: zelpull [/f | /b] [SOUBOR]\n"
        "Přijme jeden přenos ze ZELa po sériové lince a uloží jej: text, zálohu oddílu\n"
        "(.zel) nebo celkovou zálohu ve čtyřech souborech (.ze0 až .ze3).\n"
        "\n"
        "  /f, /F       záloha jednoho oddílu (.zel)\n"
        "  /b, /B       celková záloha (čtyři soubory končící 0, 1, 2 a 3)\n"
        "  SOUBOR       kam data uložit, bez dotazu (existující soubor se nahradí);\n"
        "               název s .$Zelpull$ jen určí složku dialogu Uložit\n"
        "  --help       vypíše tuto nápovědu\n"
        "  --version    vypíše verzi\n"
        "Soubor jménem --help zadejte jako ./--help.\n"
        "\n"
        "Nastavení: ") +
    SettingsFileUsage() + ", oddíl [ZEL]:\n" +
    std::string(
        "  Port=1       port COM1\n"
        "  Hint=1       pokyny před přenosem a vždy dialog Uložit (jiná hodnota: ne)\n"
        "  Bios=2       rychlost 19200 × (Bios + 1) Bd, tedy 57600\n"
        "  Debug=0      1: na konci rychlost přenosu a počet opakování\n"
        "  ReadTotalTimeoutConstant_In=1000   čekání na data v ms\n") +
    TransferUsageEnd("zelpull");
