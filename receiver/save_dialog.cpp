#include "save_dialog.h"

#include "file_dialog.h"

bool ShowSaveDialog(ReceiverRun& run, const std::string& title) {
    std::optional<std::string> file = ShowFileDialog(
        FileDialogKind::Save,
        {FilterTableEntry(run.mode), title, ExtensionTableEntry(run.mode), run.outputFolder,
         run.proposedName,
         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN});
    if (!file) {
        return false;
    }
    run.proposedName = *file;
    return true;
}
