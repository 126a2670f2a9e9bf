#include "backup_choice.h"

#include "open_dialog.h"
#include "short_text.h"
#include "transfer_mode.h"

std::string ChooseBackupPath(const std::vector<std::string>& arguments) {
    // Taken whole: a path too long to hold fails to open with its own message, never cut.
    if (!arguments.empty() && !arguments.front().empty()) {
        return arguments.front();
    }
    // The extension goes with its dot here, unlike in the other programs' dialogs.
    return ShowOpenDialog(FilterTableEntry(kCompleteBackup), Ansi("Rozdělit celkovou zálohu ZELa"),
                          ".ze0");
}
