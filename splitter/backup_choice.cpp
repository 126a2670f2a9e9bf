#include "backup_choice.h"

#include "command_line.h"
#include "frame.h"
#include "modes.h"
#include "short_text.h"

namespace {

constexpr DWORD kTextBufferSize = 255;
constexpr DWORD kOpenFileNameSize = 76;

std::string AskForBackupPath() {
    char currentDirectory[kTextBufferSize] = {};
    if (GetCurrentDirectoryA(kTextBufferSize, currentDirectory) >= kTextBufferSize) {
        currentDirectory[0] = '\0';  // did not fit: the dialog starts where it likes
    }
    char file[kTextBufferSize] = {};
    std::string filter = FilterTable(kBackupMode);
    std::string title = Ansi("Rozdělit celkovou zálohu ZELa");

    OPENFILENAMEA dialog{};
    dialog.lStructSize = kOpenFileNameSize;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = kTextBufferSize;
    dialog.lpstrInitialDir = currentDirectory;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = ".ze0";
    if (!GetOpenFileNameA(&dialog)) {
        EndRun();
    }
    return file;
}

}  // namespace

std::string ChooseBackupPath(const std::vector<std::string>& arguments) {
    // Taken whole: a path too long to hold fails to open with its own message, never cut.
    if (!arguments.empty() && !arguments.front().empty()) {
        return arguments.front();
    }
    return AskForBackupPath();
}
