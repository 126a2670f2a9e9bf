// MessageBoxA, the two file dialogs and ShellExecuteA, through the mode ZEL_UI chooses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "child_process.h"
#include "explanation.h"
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

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
                                MB_ICONEXCLAMATION | MB_YESNO};
            if (mode.answerBox(replace) != IDYES) {
                continue;
            }
        }
        return path;
    }
}

std::vector<std::string> FilterList(LPCSTR filter) {
    std::vector<std::string> list;
    if (filter == nullptr) {
        return list;
    }
    while (*filter != '\0') {
        list.push_back(Utf8FromAnsi(filter));
        filter += std::strlen(filter) + 1;
    }
    return list;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    FileQuestion question;
    question.save = save;
    question.title = dialog->lpstrTitle != nullptr ? Utf8FromAnsi(dialog->lpstrTitle) : "";
    // The folder and the name are paths: the dialog starts where they really are. The
    // transcript records them as the program holds them.
    std::string initialDir = dialog->lpstrInitialDir != nullptr ? dialog->lpstrInitialDir : "";
    std::string initialFile = dialog->lpstrFile != nullptr ? dialog->lpstrFile : "";
    question.dir = SystemFromAnsi(initialDir);
    question.file = SystemFromAnsi(initialFile);
    question.filter = FilterList(dialog->lpstrFilter);
    if (dialog->lpstrDefExt != nullptr) {
        question.defext = Utf8FromAnsi(dialog->lpstrDefExt);
    }
    question.flags = dialog->Flags;

    ClearStatusLine();
    std::optional<std::string> chosen = AskForFile(CurrentUiMode(), question);
    std::string path;
    if (chosen) {
        path = AnsiFromSystem(*chosen);
        // Like the real dialog, a path that does not fit the caller's buffer is no answer.
        if (dialog->lpstrFile == nullptr || path.size() + 1 > dialog->nMaxFile) {
            chosen.reset();
        }
    }
    AppendTranscript(
        {{"type", save ? "save" : "open"},
         {"title", question.title},
         {"dir", Utf8FromAnsi(initialDir)},
         {"file", Utf8FromAnsi(initialFile)},
         {"filter", question.filter},
         {"defext", question.defext ? nlohmann::ordered_json(*question.defext) : nullptr},
         {"flags", question.flags},
         {"answer", chosen ? nlohmann::ordered_json(Utf8FromAnsi(path)) : nullptr}});
    if (!chosen) {
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    return TRUE;
}

}  // namespace

const UiMode& CurrentUiMode() {
    static const UiMode& mode = ChooseMode();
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

std::string TextWithExplanation(const BoxQuestion& box) {
    return box.explanation.empty() ? box.text
                                   : box.text + "\n\n――――――――――――――――――――\n" + box.explanation;
}

std::vector<int> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        default:
            return {IDOK};
    }
}

int DismissButton(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

const char* ButtonWord(int button) {
    switch (button) {
        case IDCANCEL:
            return "CANCEL";
        case IDYES:
            return "YES";
        case IDNO:
            return "NO";
        default:
            return "OK";
    }
}

std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question) {
    std::string path = chosen;
    if (!path.empty() && path[0] != '/' && !question.dir.empty()) {
        path = question.dir + (question.dir.back() == '/' ? "" : "/") + path;
    }
    size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    bool hasExtension = path.find('.', nameStart) != std::string::npos;
    if (!hasExtension && question.defext && !question.defext->empty()) {
        path += (question.defext->front() == '.' ? "" : ".") + *question.defext;
    }
    return path;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    BoxQuestion question{Utf8FromAnsi(caption != nullptr ? caption : ""),
                         Utf8FromAnsi(text != nullptr ? text : ""), type & ~MB_SETFOREGROUND};
    ClearStatusLine();
    if (std::string why = NumberExplanation(question.caption, question.text, question.style);
        !why.empty()) {
        ExplainFailure(why);
    }
    question.explanation = TakeExplanation();
    int answer = CurrentUiMode().answerBox(question);
    AppendTranscript({{"type", "box"},
                      {"caption", question.caption},
                      {"text", question.text},
                      {"style", question.style},
                      {"answer", ButtonWord(answer)}});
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
    AppendTranscript({{"type", "shell"}, {"path", Utf8FromAnsi(folder)}});
    CurrentUiMode().openFolder(SystemFromAnsi(folder));
    return reinterpret_cast<HINSTANCE>(intptr_t{42});  // above 32: started
}
