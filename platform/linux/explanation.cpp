#include "explanation.h"

#include <unistd.h>

#include <cstdlib>

#include "terminal.h"
#include "write_all.h"

namespace {

std::string held;

struct NumberMeaning {
    long number;
    const char* meaning;
};

// The numbers the programs show: Windows numbers, and for opens and creates the same with
// 19 to 31 raised by 131 and a sharing violation shown as 5.
const NumberMeaning kMeanings[] = {
    {2, "soubor neexistuje"},
    {3, "složka na cestě k souboru neexistuje"},
    {5,
     "přístup odepřen: chybí právo ke složce nebo k souboru, je to složka, nebo soubor drží "
     "otevřený jiný program"},
    {19, "disk je chráněn proti zápisu (připojen jen pro čtení)"},
    {150, "disk je chráněn proti zápisu (připojen jen pro čtení)"},
    {31, "systém ohlásil jinou chybu zařízení nebo souboru"},
    {162, "systém ohlásil jinou chybu zařízení nebo souboru"},
    {32, "soubor drží otevřený jiný program"},
    {80, "soubor již existuje"},
    {101, "do souboru se nevešlo vše, co se zapisovalo: disk je nejspíš plný"},
    {112, "disk je plný"},
    {183, "složka nebo soubor toho jména již existuje"},
    {206, "název nebo cesta je příliš dlouhá (nejvýš 255 bajtů)"},
    {8, "nedostatek paměti"},
    {13, "záznam v adresáři oddílů je neplatný, záloha je poškozená; ostatní oddíly se zapíší"},
};

std::string MeaningOf(long number) {
    for (const NumberMeaning& entry : kMeanings) {
        if (entry.number == number) {
            return entry.meaning;
        }
    }
    return "chyba, kterou systém blíže neurčil";
}

// The digits after `marker` in `text`, or -1.
long NumberAfter(const std::string& text, const std::string& marker) {
    size_t at = text.rfind(marker);
    if (at == std::string::npos) {
        return -1;
    }
    const char* digits = text.c_str() + at + marker.size();
    char* end = nullptr;
    long number = std::strtol(digits, &end, 10);
    return end == digits ? -1 : number;
}

}  // namespace

void ExplainFailure(const std::string& utf8) {
    std::string line = TerminalText(utf8) + "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
    held = held.empty() ? utf8 : held + "\n" + utf8;
}

std::string TakeExplanation() {
    std::string taken;
    taken.swap(held);
    return taken;
}

std::string NumberExplanation(const std::string& caption, const std::string& text, UINT style) {
    if (caption == "Error" && style == 0 && text.rfind("Runtime error ", 0) == 0) {
        long number = NumberAfter(text, "Runtime error ");
        return "Chyba " + std::to_string(number) + ": " + MeaningOf(number) +
               ". Čtení, zápis nebo zavření souboru selhalo a program hned skončil. Rozpracované "
               "dočasné soubory smazal tam, kde je vytvořil; ve složce, kterou mezitím někdo "
               "přesunul nebo přejmenoval, takový soubor (.název.zelpart) zůstal. Co uložil dřív, "
               "zůstalo na disku; soubor, do kterého právě zapisoval, může být neúplný.";
    }
    UINT icon = style & MB_ICONMASK;
    if (icon != MB_ICONHAND && icon != MB_ICONEXCLAMATION) {
        return "";
    }
    long number = NumberAfter(text, "[kód ");
    if (number < 0 || text.size() < 2 || text.compare(text.size() - 2, 2, "]!") != 0) {
        return "";
    }
    return "Kód " + std::to_string(number) + ": " + MeaningOf(number) + ".";
}
