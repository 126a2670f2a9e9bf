/*
 * Holds two kinds of text for the next message box. Explanations are written to standard error at
 * once and also gathered, joined by newlines. One number waits with its meaning, and a later
 * Explain call replaces it. Each Take call hands over what is held and clears it, so each one
 * reaches a single box.
 */
#include "explanation.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "error_numbers.h"
#include "notice.h"
#include "terminal.h"
#include "write_all.h"

namespace {

// Empty when nothing is held.
std::string held;

struct HeldNumber {
    int32_t number;
    bool runtimeErrorStop;
    const char* meaning;  // this case's own, or none for the table's
};

std::optional<HeldNumber> heldNumber;

}  // namespace

void ExplainFailure(const std::string& utf8) {
    std::string line = TerminalText(utf8) + "\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
    // Standard error gets the terminal's form; the held text stays UTF-8. "A" then "B" is held as
    // "A\nB".
    held = held.empty() ? utf8 : held + "\n" + utf8;
}

std::string TakeExplanation() {
    std::string taken;
    taken.swap(held);
    return taken;
}

// Held until the box itself, so that the explanation reaches standard error where it always
// did: after what the box clears and explains first.
void ExplainNumberOfNextBox(int32_t number, const char* meaning) {
    heldNumber = HeldNumber{number, false, meaning};
}

void ExplainRuntimeErrorOfNextBox(int32_t number) {
    heldNumber = HeldNumber{number, true, nullptr};
}

std::string TakeNumberExplanation() {
    // Cleared before the text is built, so the number is explained only once.
    std::optional<HeldNumber> taken = std::exchange(heldNumber, std::nullopt);
    if (!taken) {
        return "";
    }
    std::string number = std::to_string(taken->number);
    // A meaning given with the number wins; otherwise the table's meaning for that number is used.
    std::string meaning =
        taken->meaning != nullptr ? taken->meaning : MeaningOfErrorNumber(taken->number);
    if (taken->runtimeErrorStop) {
        return "Chyba " + number + ": " + meaning +
               ". Čtení, zápis nebo zavření souboru selhalo a program hned skončil. Rozpracované "
               "dočasné soubory smazal tam, kde je vytvořil; ve složce, kterou mezitím někdo "
               "přesunul nebo přejmenoval, takový soubor (.název.zelpart) zůstal. Co uložil dřív, "
               "zůstalo na disku; soubor, do kterého právě zapisoval, může být neúplný.";
    }
    return "Kód " + number + ": " + meaning + ".";
}
