// zel_ui_probe: asks one box or file dialog through the layer, as the programs do, and prints
// the answer, so that tests can drive every mode from outside.
//   zel_ui_probe box STYLE CAPTION TEXT                      prints "answer N"
//   zel_ui_probe open|save TITLE DIR FILE DEFEXT FLAGS [DESCRIPTION PATTERN]...
//                                                            prints "path P" or "cancel"
//   zel_ui_probe port NAME                                   prints "port open" or
//                                                            "port refused ERROR"
// DEFEXT "-" gives none. Texts are taken and printed in UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "own_calls.h"
#include "text_boundary.h"
#include "win32.h"

namespace {

int Usage() {
    std::fputs(
        "usage: zel_ui_probe box STYLE CAPTION TEXT\n"
        "       zel_ui_probe open|save TITLE DIR FILE DEFEXT FLAGS [DESCRIPTION PATTERN]...\n"
        "       zel_ui_probe port|open-port NAME\n",
        stderr);
    return 2;
}

int AskFile(const std::vector<std::string>& args, bool save) {
    std::string filter;
    for (size_t i = 6; i + 1 < args.size(); i += 2) {
        filter += args[i] + '\0' + args[i + 1] + '\0';
    }
    filter += '\0';
    char buffer[255] = {};
    args[3].copy(buffer, sizeof buffer - 1);
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = 76;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = sizeof buffer;
    dialog.lpstrInitialDir = args[2].c_str();
    dialog.lpstrTitle = args[1].c_str();
    dialog.Flags = static_cast<DWORD>(std::strtoul(args[5].c_str(), nullptr, 0));
    dialog.lpstrDefExt = args[4] == "-" ? nullptr : args[4].c_str();
    BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    if (chosen) {
        std::printf("path %s\n", Utf8FromAnsi(buffer).c_str());
    } else {
        std::printf("cancel\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = ReadProgramArguments(argc, argv);
    if (args.size() == 4 && args[0] == "box") {
        int answer = MessageBoxA(nullptr, args[3].c_str(), args[2].c_str(),
                                 static_cast<UINT>(std::strtoul(args[1].c_str(), nullptr, 0)));
        std::printf("answer %d\n", answer);
        return 0;
    }
    if (args.size() == 2 && (args[0] == "port" || args[0] == "open-port")) {
        // "port" as the programs open a port: a person may choose another where it is not
        // there; "open-port" the opening alone.
        auto open = [&] {
            return CreateFileA(args[1].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        };
        HANDLE port = open();
        if (port == INVALID_HANDLE_VALUE && args[0] == "port" &&
            ChoosePresentPortInstead(args[1])) {
            port = open();
        }
        if (port == INVALID_HANDLE_VALUE) {
            std::printf("port refused %u\n", GetLastError());
        } else {
            std::printf("port open\n");
            CloseHandle(port);
        }
        return 0;
    }
    if (args.size() >= 6 && (args[0] == "open" || args[0] == "save")) {
        return AskFile(args, args[0] == "save");
    }
    return Usage();
}
