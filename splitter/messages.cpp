/*
 * Builds Zelsever's message texts by joining fixed Czech phrases, passed through Ansi, with paths
 * and counts. The failure texts come from FailureMessage as NumberedMessage, so an error number
 * travels with them. The summary texts take their Czech word endings from ChoosePluralForm for
 * each count they show.
 */
#include "messages.h"

#include "message_box.h"
#include "number_text.h"
#include "plural.h"
#include "short_text.h"

namespace {

// The ending after " soubor": soubor, soubory, souborů.
std::string FilesEnding(int32_t count) {
    // Traced: 21 gives "" (21 soubor), 3 gives "y" (3 soubory), 12 gives "ů" (12 souborů).
    return ChoosePluralForm(static_cast<int16_t>(count), "", "y", Ansi("ů"));
}

}  // namespace

NumberedMessage CannotOpenMessage(const std::string& partPath, int32_t ioResult) {
    return FailureMessage(Ansi("CHYBA! Nelze otevřít soubor "), partPath, ioResult);
}

std::string NoExtensionText(const std::string& backupPath) {
    return JoinText({Ansi("CHYBA! Název zálohy "), backupPath,
                     Ansi(" nemá příponu, nelze z něj odvodit název složky!")});
}

std::string FolderExistsText(const std::string& folder) {
    return JoinText(
        {Ansi("POZOR! Složka "), folder, " ", Ansi("již existuje! Je to tak v\u00A0pořádku?")});
}

NumberedMessage CannotCreateFolderMessage(const std::string& folder, int32_t windowsError) {
    return FailureMessage(Ansi("CHYBA! Nelze vytvořit složku "), folder, windowsError);
}

NumberedMessage CannotCreateFileMessage(const std::string& path, int32_t ioResult) {
    // Failing to create one section file is a warning (POZOR), unlike the folder failure above,
    // which is an error (CHYBA).
    return FailureMessage(Ansi("POZOR! Nelze vytvořit soubor "), path, ioResult);
}

std::string AllWrittenText(int32_t written) {
    return JoinText({Ansi("Záloha úspěšně rozdělena na "), NumberText(written), " soubor",
                     FilesEnding(written), "."});
}

std::string SomeWrittenText(int32_t written, int32_t found) {
    // "Vytvořen" takes its ending from written, for example 1 "Vytvořen", 3 "Vytvořeny", 7
    // "Vytvořeno", while the ending of "soubor" follows found.
    return JoinText({Ansi("POZOR! Vytvořen"),
                     ChoosePluralForm(static_cast<int16_t>(written), "", "y", "o"), " pouze ",
                     NumberText(written), Ansi(" z\u00A0celkového počtu "), NumberText(found),
                     " soubor", FilesEnding(found), "!"});
}

std::string NoneWrittenText() {
    return Ansi("POZOR! Rozdělení zálohy selhalo!");
}

std::string MoreNotCreatedText(int32_t count) {
    return JoinText({Ansi("POZOR! Nelze vytvořit ještě "), NumberText(count), " soubor",
                     FilesEnding(count), "!"});
}

std::string NoSectionsText() {
    return Ansi("POZOR! Záloha zřejmě neobsahuje žádné oddíly!");
}
