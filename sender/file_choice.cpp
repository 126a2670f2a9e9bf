#include "file_choice.h"

#include "frame.h"
#include "modes.h"
#include "short_text.h"
#include "win32.h"

namespace {

// The older, shorter layout of the record, which every version of the dialog takes.
constexpr DWORD kOpenFileNameSize400 = 76;
constexpr DWORD kNameBufferSize = 255;

}  // namespace

std::string ChooseFileToSend(int mode, const std::string& portName) {
    char currentDirectory[kNameBufferSize] = {};
    // A folder whose path does not fit leaves the dialog to start where it likes.
    if (GetCurrentDirectoryA(kNameBufferSize, currentDirectory) >= kNameBufferSize) {
        currentDirectory[0] = '\0';
    }
    char file[kNameBufferSize] = {};
    std::string filter = FilterTable(mode);
    std::string title = JoinText({Ansi("Přenést do ZELa přes "), portName});
    std::string extension = ExtensionTable(mode);

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = kOpenFileNameSize400;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = kNameBufferSize;
    dialog.lpstrInitialDir = currentDirectory;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = extension.c_str();
    if (!GetOpenFileNameA(&dialog)) {
        EndRun();
    }
    return file;
}
