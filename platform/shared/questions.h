// A message box or a file dialog as the layers put it to a person, a script or the
// transcript, and the rules that every way of answering shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32.h"

// Texts in UTF-8. The style is the MessageBoxA style without MB_SETFOREGROUND.
struct BoxQuestion {
    std::string caption;
    std::string text;
    UINT style;
    std::string explanation = {};  // why it failed, shown below the text where a person reads it
};

struct FileQuestion {
    bool save;
    std::string title;
    std::string dir;
    std::string file;
    std::vector<std::string> filter;  // description, pattern, description, pattern, ...
    std::optional<std::string> defext;
    DWORD flags;
};

// The box's text with its explanation below, after a blank line and a rule that set it apart.
std::string TextWithExplanation(const BoxQuestion& box);

// The buttons a style offers, in order: IDOK, IDCANCEL, IDYES, IDNO.
std::vector<int> ButtonsOf(UINT style);
const char* ButtonWord(int button);
// The button Enter stands for: the one MB_DEFBUTTON2 and the like name, else the first.
int DefaultButton(UINT style);
// The button Esc, Ctrl-C or the close button stands for: Cancel where there is one, No in a
// Yes/No box (which cannot be closed), else OK.
int DismissButton(UINT style);

// The path as the dialog would hand it back: taken in `dir` when relative, and with the
// default extension when the name has none.
std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question);

// The dialog's record as a question, its texts in UTF-8.
FileQuestion FileQuestionOf(const OPENFILENAMEA& dialog, bool save);

// Script mode: the answers from the file named by ZEL_ANSWERS, one per line, in order. With
// none left, or one that does not fit, the run ends with exit code 125 at once.

// The end of a run that nobody can answer: exit code 125 at once. The run's own files that it
// registered to remove on its end go first (the user's files are never touched).
[[noreturn]] void EndUnanswered();
int ScriptAnswerBox(const BoxQuestion& box);
// The name as the script gives it (the caller resolves it), or nothing for CANCEL.
std::optional<std::string> ScriptAnswerFile(const FileQuestion& dialog);
