// What the layer adds below a box whose number the program handed with it: the number's
// meaning, and after a run-time error what was left; nothing for a box without one.
#include <gtest/gtest.h>

#include "error_numbers.h"
#include "explanation.h"
#include "notice.h"

namespace {

TEST(Explanation, NumberOfAnErrorOrWarningBoxIsExplained) {
    struct Case {
        int32_t number;
        bool runtimeErrorStop;
        std::string explanation;  // its start
    };
    const Case cases[] = {
        {2, false, "Kód 2: soubor neexistuje."},
        {150, false, "Kód 150: disk je chráněn proti zápisu"},
        {112, false, "Kód 112: disk je plný."},
        {5, false, "Kód 5: přístup odepřen"},
        {13, false, "Kód 13: záznam v adresáři oddílů je neplatný"},
        {9999, false, "Kód 9999: chyba, kterou systém blíže neurčil."},
        {101, true, "Chyba 101: do souboru se nevešlo vše, co se zapisovalo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        if (c.runtimeErrorStop) {
            ExplainRuntimeErrorOfNextBox(c.number);
        } else {
            ExplainNumberOfNextBox(c.number);
        }
        std::string explanation = TakeNumberExplanation();
        EXPECT_EQ(explanation.substr(0, c.explanation.size()), c.explanation);
        // Only the next box's: nothing is left for the box after it.
        EXPECT_EQ(TakeNumberExplanation(), "");
    }
    // A number shown for a reason of its own is explained by that reason.
    ExplainNumberOfNextBox(32, kNameLeadsElsewhereMeaning);
    EXPECT_EQ(TakeNumberExplanation().rfind("Kód 32: jméno souboru teď vede jinam", 0), 0u);
    ExplainRuntimeErrorOfNextBox(112);
    EXPECT_NE(TakeNumberExplanation().find("neúplný"), std::string::npos);
    // A box whose number was not handed with it: nothing.
    EXPECT_EQ(TakeNumberExplanation(), "");
}

}  // namespace
