/*
 * Picks the file to send and checks that its extension matches the chosen backup mode.
 * ChooseFileToSend passes the mode's filter and default extension to the open dialog, under a
 * title that names the port. ConfirmModeOfName lowers the case of the extension. If the extension
 * belongs to the other backup mode, it asks a question whose default is Ne.
 */
#include "file_choice.h"

#include "backup_image.h"
#include "file_name.h"
#include "message_box.h"
#include "open_dialog.h"
#include "run_end.h"
#include "short_text.h"
#include "transfer_mode.h"

namespace {

// The extension after the name's last dot, in lower case ("" when it has none); only the
// letters A to Z change.
std::string LowerExtension(const std::string& fileName) {
    size_t dot = ExtensionDotOf(fileName);
    if (dot == std::string::npos) {
        return "";
    }
    // The extension starts just past the dot, so "zaloha.ZE2" gives "ZE2" here and "ze2" after the
    // loop.
    std::string extension = fileName.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

bool IsPartExtension(const std::string& extension) {
    // The extension must have three characters, begin with "ze", and be accepted by PartOfPath. A
    // name without an extension gives "" and so never counts as a part.
    return extension.size() == 3 && extension.compare(0, 2, "ze") == 0 &&
           PartOfPath(extension).has_value();
}

}  // namespace

std::string ChooseFileToSend(TransferMode mode, const std::string& portName) {
    return ShowOpenDialog(FilterTableEntry(mode),
                          JoinText({Ansi("Přenést do ZELa přes "), portName}),
                          ExtensionTableEntry(mode));
}

void ConfirmModeOfName(TransferMode mode, const std::string& fileName) {
    std::string extension = LowerExtension(fileName);
    std::string question;
    if (mode == kSectionBackup && IsPartExtension(extension)) {
        question = JoinText({Ansi("POZOR! Soubor "), fileName,
                             Ansi(" je část úplné zálohy, ne záloha oddílu!\n\nOpravdu jej "
                                  "chcete poslat do ZELa jako zálohu oddílu?")});
    } else if (mode == kCompleteBackup && extension == ExtensionTableEntry(kSectionBackup)) {
        // The question names the first and last part paths, 0 and 3, that the run would send from
        // this name.
        question = JoinText({Ansi("POZOR! Soubor "), fileName,
                             Ansi(" je záloha oddílu, ne část úplné zálohy!\n\nOpravdu chcete "
                                  "poslat do ZELa úplnou zálohu "),
                             PartPath(fileName, 0), Ansi(" až "), PartPath(fileName, 3), "?"});
    }
    // Ano would send into the device's memories what was meant for others: Ne is the default.
    if (!question.empty() && ShowBox(question, kStyleWarningQuestionNoByDefault) != IDYES) {
        // Any answer but IDYES ends the run here, before main opens the port.
        EndRun();
    }
}
