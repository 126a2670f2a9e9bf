#include "targets.h"

#include "current_folder.h"
#include "file_name.h"
#include "number_text.h"
#include "own_calls.h"
#include "received_files.h"
#include "run_end.h"
#include "save_dialog.h"
#include "short_text.h"
#include "staging_names.h"
#include "transfer_mode.h"

namespace {

// A complete backup's parts differ only in the name's last character, so a name that is to
// give all four must end in "0". One typed without an extension gets the default one, as the
// save dialog would give it; a name that ends in "0", or has an extension of its own, stays.
std::string CompleteBackupName(const std::string& name) {
    if (name.empty() || ExtensionDotOf(name) != std::string::npos || name.back() == '0') {
        return name;
    }
    return name + "." + ExtensionTableEntry(kCompleteBackup);
}

}  // namespace

std::string ChooseOutputFolder(std::string& fileName) {
    // The marker is a file: only its own name may carry the marker text. A folder on the way
    // that carries it (proj.$Zelpull$/dopis.txt) names a real file, which must not be deleted.
    // Windows takes "/" as well as its own separator.
    const char separators[] = {'/', kPathSeparator, '\0'};
    size_t slash = fileName.find_last_of(separators);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (fileName.find(".$Zelpull$", nameStart) != std::string::npos) {
        std::string folder = fileName.substr(0, nameStart);
        DeleteFileA(fileName.c_str());
        fileName.clear();
        return folder;
    }
    return CurrentFolder();
}

std::string DateName() {
    SYSTEMTIME today;
    GetLocalTime(&today);
    return NumberText(today.wYear) + "-" + TwoDigits(today.wMonth) + "-" + TwoDigits(today.wDay);
}

std::string ChooseReceiveTarget(const ReceiverRun& run) {
    if (!run.fileName.empty()) {
        return run.mode == kCompleteBackup ? CompleteBackupName(run.fileName) : run.fileName;
    }
    if (run.mode == kCompleteBackup) {
        std::optional<std::string> chosen = ShowSaveDialog(
            run, DateName(), JoinText({Ansi("Přijmout z\u00A0ZELa přes "), run.portName}));
        if (!chosen) {
            EndRun();
        }
        return *chosen;
    }
    return TemporaryFileName();
}
