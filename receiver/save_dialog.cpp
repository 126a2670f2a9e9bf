/*
 * Shows the save dialog for the run's mode, starting in the run's output folder with the proposed
 * name filled in.
 */
#include "save_dialog.h"

#include "file_dialog.h"

std::optional<std::string> ShowSaveDialog(const ReceiverRun& run, const std::string& proposedName,
                                          const std::string& title) {
    // Windows asks before overwriting a file, and refuses read-only files and paths whose folder
    // does not exist.
    return ShowFileDialog(
        FileDialogKind::Save,
        {FilterTableEntry(run.mode), title, ExtensionTableEntry(run.mode), run.outputFolder,
         proposedName,
         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN});
}
