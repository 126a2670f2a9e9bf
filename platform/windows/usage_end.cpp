// The Windows end of the usage texts: WIN.INI in the Windows folder, COM ports as Device
// Manager lists them, the environment the layer reads (the boxes and dialogs are always the
// real ones unless scripted), the exit status Windows gives after Ctrl-C, and the guide the
// installer puts beside the programs.
#include "usage_end.h"

namespace {

const char kGuide[] = "Příručka: Čti mě.txt ve složce programů (nabídka Start, ZEL)\n";

}  // namespace

std::string SettingsFileUsage() {
    return "soubor %WINDIR%\\win.ini";
}

std::string TransferUsageEnd(const std::string&) {
    return std::string(
               "Porty: Port=1 až 9 je COM1 až COM9. Když port chybí, nabídnou se porty, které\n"
               "v počítači jsou (jak je ukazuje Správce zařízení); volba se pamatuje v registru\n"
               "(HKCU\\Software\\ZEL\\Ports), i pro COM10 a výš.\n"
               "\n"
               "Prostředí:\n"
               "  ZEL_UI=script          odpovědi ze souboru ZEL_ANSWERS místo oken a dialogů\n"
               "  ZEL_TRANSCRIPT=SOUBOR  záznam oken a dialogů (JSON)\n"
               "  ZEL_CAPTURE=SOUBOR     záznam bajtů na lince (JSON)\n"
               "\n"
               "Návratový kód: 0 na konci každého běhu (i po chybovém hlášení nebo zrušení);\n"
               "125, když v souboru ZEL_ANSWERS chybí odpověď; 3221225786 (0xC000013A)\n"
               "po Ctrl-C nebo zavření konzole; jinak číslo běhové chyby („Runtime error N“).\n"
               "\n") +
           kGuide;
}

std::string SplitterUsageEnd() {
    return std::string(
               "Prostředí:\n"
               "  ZEL_UI=script          odpovědi ze souboru ZEL_ANSWERS místo oken a dialogů\n"
               "  ZEL_TRANSCRIPT=SOUBOR  záznam oken, dialogů a otevření složky (JSON)\n"
               "\n"
               "Návratový kód: 0 na konci každého běhu (i po chybovém hlášení nebo zrušení);\n"
               "125, když v souboru ZEL_ANSWERS chybí odpověď; jinak číslo běhové chyby\n"
               "(„Runtime error N“).\n"
               "\n") +
           kGuide;
}
