// MessageBoxA, the two file dialogs and ShellExecuteA, through the mode ZEL_UI chooses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "child_process.h"
#include "explanation.h"
#include "interrupts.h"
#include "port_explanation.h"
#include "status_line.h"
#include "text_boundary.h"
#include "transcript.h"
#include "ui.h"

namespace {

// Why desktop dialogs cannot be shown, or nothing when they can.
std::string DesktopDialogsMissing() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (DISPLAY or WAYLAND_DISPLAY)";
    }
    if (!FoundInPath("zenity")) {
        return "zenity not found";
    }
    return "";
}

const UiMode& ChooseMode() {
    const char* wanted = std::getenv("ZEL_UI");
    std::string name = wanted != nullptr ? wanted : "";
    if (name == "script") {
        return ScriptMode();
    }
    if (name == "tty") {
        return TtyMode();
    }
    if (name == "gui") {
        std::string missing = DesktopDialogsMissing();
        if (missing.empty()) {
            return GuiMode();
        }
        const UiMode& fallback = FallbackMode();
        std::fprintf(stderr, "ZEL_UI=gui: %s; %s\n", missing.c_str(),
                     fallback.kind == UiKind::Tty ? "asking on the terminal instead"
                                                  : "and no terminal to ask on either");
        return fallback;
    }
    if (!name.empty()) {
        std::fprintf(stderr, "ZEL_UI=%s is not a mode (gui, tty or script); choosing one\n",
                     name.c_str());
    }
    if (DesktopDialogsAvailable()) {
        return GuiMode();
    }
    return isatty(STDIN_FILENO) ? TtyMode() : ScriptMode();
}

bool Exists(const std::string& path, struct stat& info) {
    return stat(path.c_str(), &info) == 0;
}

// The checks the real dialog makes before it hands a name back. A refusal is a box; the
// dialog then comes back, starting from the refused name.
std::optional<BoxQuestion> Refusal(const std::string& path, const FileQuestion& dialog) {
    std::string caption = !dialog.title.empty() ? dialog.title
                          : dialog.save         ? "Uložit jako"
                                                : "Otevřít";
    struct stat info;
    bool exists = Exists(path, info);
    bool folderNeeded = (dialog.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    if (folderNeeded && (!Exists(ParentOf(path), info) || !S_ISDIR(info.st_mode))) {
        return BoxQuestion{caption,
                           path + "\nCesta neexistuje.\nZkontrolujte cestu a zkuste to znovu.",
                           MB_ICONEXCLAMATION | MB_OK};
    }
    if (!dialog.save && (dialog.flags & OFN_FILEMUSTEXIST) && !exists) {
        return BoxQuestion{
            caption,
            path + "\nSoubor nebyl nalezen.\nZkontrolujte název souboru a zkuste to znovu.",
            MB_ICONEXCLAMATION | MB_OK};
    }
    if (dialog.save && exists && (dialog.flags & OFN_NOREADONLYRETURN) &&
        access(path.c_str(), W_OK) != 0) {
        return BoxQuestion{
            caption,
            path + "\nTento soubor je určen jen pro čtení.\nZkuste to znovu s jiným názvem.",
            MB_ICONEXCLAMATION | MB_OK};
    }
    return std::nullopt;
}

// Asks until the mode hands back a name that passes the checks, or the person cancels.
// Gives the resolved path.
std::optional<std::string> AskForFile(const UiMode& mode, FileQuestion dialog) {
    for (;;) {
        std::optional<std::string> chosen = mode.answerFile(dialog);
        if (!chosen) {
            return std::nullopt;
        }
        std::string path = ResolveChosenPath(*chosen, dialog);
        if (!mode.checksChoice) {
            return path;
        }
        FileQuestion asIs = dialog;
        asIs.defext.reset();
        std::string named = ResolveChosenPath(*chosen, asIs);
        struct stat info;
        if (Exists(named, info) && S_ISDIR(info.st_mode)) {
            // A folder's name opens the folder, as in the real dialog.
            dialog.dir = named;
            dialog.file.clear();
            continue;
        }
        bool exists = Exists(path, info);
        dialog.file = path;
        if (std::optional<BoxQuestion> refusal = Refusal(path, dialog)) {
            mode.answerBox(*refusal);
            continue;
        }
        if (dialog.save && exists && (dialog.flags & OFN_OVERWRITEPROMPT)) {
            BoxQuestion replace{dialog.title.empty() ? "Uložit jako" : dialog.title,
                                path + " již existuje.\nChcete jej nahradit?",
                                MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2};
            if (mode.answerBox(replace) != IDYES) {
                continue;
            }
        }
        return path;
    }
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    // The folder and the name are paths: the dialog starts where they really are. The
    // transcript records them as the program holds them.
    FileQuestion question = FileQuestionOf(*dialog, save);
    FileQuestion asked = question;
    asked.dir = SystemFromAnsi(dialog->lpstrInitialDir != nullptr ? dialog->lpstrInitialDir : "");
    asked.file = SystemFromAnsi(dialog->lpstrFile != nullptr ? dialog->lpstrFile : "");
    ClearStatusLine();
    // A signal that came before the dialog, or while it was open, ends the run here.
    EndIfInterrupted();
    std::optional<std::string> chosen = AskForFile(CurrentUiMode(), asked);
    EndIfInterrupted();
    return HandBackFile(dialog, question, chosen);
}

}  // namespace

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

const UiMode& CurrentUiMode() {
    static const UiMode& mode = ChooseMode();
    return mode;
}

const UiMode& ScriptMode() {
    static const UiMode mode{
        UiKind::Script, ScriptAnswerBox, ScriptAnswerFile, [](const std::string&) { return true; },
        false,          nullptr};
    return mode;
}

const UiMode& FallbackMode() {
    return TerminalReachable() ? TtyMode() : UnattendedMode();
}

bool DesktopDialogsAvailable() {
    return DesktopDialogsMissing().empty();
}

bool TerminalReachable() {
    if (isatty(STDIN_FILENO)) {
        return true;
    }
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    BoxQuestion question{Utf8FromAnsi(caption != nullptr ? caption : ""),
                         Utf8FromAnsi(text != nullptr ? text : ""), type & ~MB_SETFOREGROUND};
    ClearStatusLine();
    ExplainPortBeforeBox();
    if (std::string why = TakeNumberExplanation(); !why.empty()) {
        ExplainFailure(why);
    }
    question.explanation = TakeExplanation();
    EndIfInterrupted();
    int answer = CurrentUiMode().answerBox(question);
    EndIfInterrupted();
    RecordBox(question, answer);
    return answer;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, true);
}

HINSTANCE ShellExecuteA(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
    std::string folder = file != nullptr ? file : "";
    RecordShell(Utf8FromAnsi(folder));
    bool opened = CurrentUiMode().openFolder(SystemFromAnsi(folder));
    // Above 32: started; SE_ERR_NOASSOC (31): nothing to open it with.
    return reinterpret_cast<HINSTANCE>(intptr_t{opened ? 42 : 31});
}
