// What the layer adds below a box that shows a number: the number's meaning, and after a
// run-time error what was left; nothing for a box without one.
#include <gtest/gtest.h>

#include "explanation.h"

namespace {

TEST(Explanation, NumberOfAnErrorOrWarningBoxIsExplained) {
    struct Case {
        std::string caption;
        std::string text;
        UINT style;
        std::string explanation;  // its start; "" for none
    };
    const Case cases[] = {
        {"Rozdělení", "CHYBA! Nelze otevřít soubor a.ze0 [kód 2]!", 16,
         "Kód 2: soubor neexistuje."},
        {"Příjem", "CHYBA! Nelze vytvořit soubor /x/a.txt [kód 150]!", 16,
         "Kód 150: disk je chráněn proti zápisu"},
        {"Příjem", "POZOR! Nelze uložit soubor a.txt [kód 112]!", 48, "Kód 112: disk je plný."},
        {"Rozdělení", "CHYBA! Nelze vytvořit složku /x/a [kód 5]!", 16, "Kód 5: přístup odepřen"},
        {"Rozdělení", "POZOR! Nelze vytvořit soubor z/A.zel [kód 13]!", 48,
         "Kód 13: záznam v adresáři oddílů je neplatný"},
        {"Příjem", "CHYBA! Nelze uložit soubor a.txt [kód 9999]!", 16,
         "Kód 9999: chyba, kterou systém blíže neurčil."},
        {"Error", "Runtime error 101 at 0x0040A1B2", 0,
         "Chyba 101: do souboru se nevešlo vše, co se zapisovalo"},
        // A number the message does not end in, or a box that is no failure: nothing.
        {"Příjem", "CHYBA! Nelze otevřít sériový port COM1!", 16, ""},
        {"Příjem", "Soubor [kód 2]! byl přijat.", 16, ""},
        {"Příjem", "Přenosová rychlost 5000 bajtů za vteřinu [kód 2]!", 64, ""},
        {"Příjem", "CHYBA! Nelze vytvořit soubor " + std::string(230, 'a') + " [kó", 16, ""},
        {"Příjem", "Runtime error 5 at 0x00000000", 0, ""},  // not the run-time error's caption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string explanation = NumberExplanation(c.caption, c.text, c.style);
        EXPECT_EQ(explanation.substr(0, c.explanation.size()), c.explanation);
        EXPECT_EQ(explanation.empty(), c.explanation.empty()) << explanation;
    }
    EXPECT_NE(NumberExplanation("Error", "Runtime error 112 at 0x00401000", 0).find("neúplný"),
              std::string::npos);
}

}  // namespace
