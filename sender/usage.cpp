// What `zelpush --help` prints.
#include "help.h"
#include "usage_end.h"

const std::string kUsage =
    std::string(
        "Použití: zelpush [/f | /b] [SOUBOR]\n"
        "Pošle soubor do ZELa po sériové lince a odpovídá na jeho žádosti o bloky: text,\n"
        "zálohu oddílu (.zel) nebo celkovou zálohu ve čtyřech souborech (.ze0 až .ze3).\n"
        "\n"
        "  /f, /F       záloha jednoho oddílu (.zel)\n"
        "  /b, /B       celková záloha: části končící 0, 1, 2 a 3, ať je zadána kterákoli\n"
        "  SOUBOR       co poslat; bez něj se zeptá dialog Otevřít\n"
        "  --help       vypíše tuto nápovědu\n"
        "  --version    vypíše verzi\n"
        "Soubor jménem --help zadejte jako ./--help.\n"
        "\n"
        "Nastavení: ") +
    SettingsFileUsage() + ", oddíl [ZEL]:\n" +
    std::string(
        "  Port=1       port COM1\n"
        "  Hint=1       pokyny před přenosem (zálohy z příkazové řádky je mají vždy)\n"
        "  Bios=2       rychlost 19200 × (Bios + 1) Bd, tedy 57600\n"
        "  Debug=0      1: na konci rychlost přenosu a počet opakování\n"
        "  ReadIntervalTimeout=100, ReadTotalTimeoutMultiplier=2,\n"
        "  ReadTotalTimeoutConstant_Out=10000   čekání na odpověď ZELa v ms\n") +
    TransferUsageEnd("zelpush");
