// MessageBoxA, the two file dialogs and ShellExecuteA, through the mode ZEL_UI chooses.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "explanation.h"
#include "file_answer.h"
#include "interrupts.h"
#include "port_explanation.h"
#include "status_line.h"
#include "text_boundary.h"
#include "transcript.h"
#include "ui.h"

namespace {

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
