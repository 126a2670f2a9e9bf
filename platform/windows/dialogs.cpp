// MessageBoxA, the two file dialogs and ShellExecuteA: the real ones, or the script's answers
// when ZEL_UI=script; either way recorded in the transcript.
#include "questions.h"
#include "scripted.h"
#include "status_line.h"
#include "text_boundary.h"
#include "transcript.h"
#include "windows_api.h"

namespace {

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    FileQuestion question = FileQuestionOf(*dialog, save);
    ClearStatusLine();
    if (ScriptedRun()) {
        std::optional<std::string> chosen = ScriptAnswerFile(question);
        if (chosen) {
            chosen = ResolveChosenPath(*chosen, question);
        }
        return HandBackFile(dialog, question, chosen);
    }
    BOOL chosen = save ? GetSaveFileNameA(dialog) : GetOpenFileNameA(dialog);
    RecordFileDialog(question, chosen ? std::optional<std::string>(Utf8FromAnsi(dialog->lpstrFile))
                                      : std::nullopt);
    return chosen;
}

}  // namespace

int ZelMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxQuestion question{Utf8FromAnsi(caption != nullptr ? caption : ""),
                         Utf8FromAnsi(text != nullptr ? text : ""), type & ~MB_SETFOREGROUND};
    ClearStatusLine();
    int answer =
        ScriptedRun()
            ? ScriptAnswerBox(question)
            : MessageBoxA(owner, TextWithNote(text != nullptr ? text : "").c_str(), caption, type);
    RecordBox(question, answer);
    return answer;
}

BOOL ZelGetOpenFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, false);
}

BOOL ZelGetSaveFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, true);
}

HINSTANCE ZelShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                           LPCSTR directory, INT showCommand) {
    RecordShell(Utf8FromAnsi(file != nullptr ? file : ""));
    if (ScriptedRun()) {
        return reinterpret_cast<HINSTANCE>(intptr_t{42});  // above 32: started
    }
    return ShellExecuteA(owner, operation, file, parameters, directory, showCommand);
}
