// The Linux end of the usage texts: the settings file of ZEL_INI or the user's folder, the
// device behind a COM port, the environment the layer reads, signals, the manual pages and
// the guide.
#include "usage_end.h"

#include "installed_files.h"

namespace {

// The manual page and, where it is installed, the short Czech guide.
std::string ReadMore(const std::string& command) {
    std::string guide = InstalledFile("share/doc/zel-tools/navod.txt");
    return "Příručka: man " + command + (guide.empty() ? "" : ", průvodce " + guide) + "\n";
}

}  // namespace

std::string SettingsFileUsage() {
    return "soubor ZEL_INI, jinak ~/.config/zel/win.ini";
}

std::string TransferUsageEnd(const std::string& command) {
    return "Oddíl [Ports]: řádek COM1=/dev/ttyUSB0 určí zařízení portu.\n"
           "\n"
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
           "\n" +
           ReadMore(command);
}

std::string SplitterUsageEnd() {
    return "Prostředí:\n"
           "  ZEL_UI=gui|tty|script   okna, terminál, nebo odpovědi ze souboru ZEL_ANSWERS\n"
           "  ZEL_TRANSCRIPT=SOUBOR   záznam oken, dialogů a otevření složky (JSON)\n"
           "\n"
           "Návratový kód: 0 na konci každého běhu (i po chybovém hlášení nebo zrušení);\n"
           "125, když chybí odpověď a není se koho zeptat; jinak číslo běhové chyby\n"
           "(„Runtime error N“).\n"
           "\n" +
           ReadMore("zelsever");
}
