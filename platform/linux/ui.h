// The seam between the Win32 dialogs and the ways they meet a person: each mode answers a
// box or a file dialog; dialogs.cpp does what is common (conversion, paths, checks of the
// chosen name, transcript).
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

// A choice of one row, for the layer's own questions; the first row is proposed.
struct ListQuestion {
    std::string title;
    std::string text;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // as many cells as columns
};

enum class UiKind { Gui, Tty, Script, Unattended };

struct UiMode {
    UiKind kind;
    int (*answerBox)(const BoxQuestion&);
    // The name the person chose, as given (the caller resolves it), or nothing on Cancel.
    std::optional<std::string> (*answerFile)(const FileQuestion&);
    void (*openFolder)(const std::string& path);
    // A person answers: the chosen name is checked (must exist, may be replaced) as the
    // real dialog checks it, and the dialog comes back when the check fails.
    bool checksChoice;
    // The row the person chose, or nothing on Cancel; null where no person is there to ask.
    std::optional<size_t> (*answerList)(const ListQuestion&);
};

const UiMode& GuiMode();
const UiMode& TtyMode();
const UiMode& ScriptMode();
// No desktop and no terminal: boxes go to standard error, a question ends the run.
const UiMode& UnattendedMode();

// The mode ZEL_UI chooses, decided once per run.
const UiMode& CurrentUiMode();
// Where the desktop dialogs go when they cannot be shown: the terminal, else nobody.
const UiMode& FallbackMode();

// Whether a display is named and zenity can be found.
bool DesktopDialogsAvailable();
// Whether a person can be asked on a terminal: standard input is one, or /dev/tty opens.
bool TerminalReachable();

// The box's text with its explanation below, after a blank line and a rule that set it apart.
std::string TextWithExplanation(const BoxQuestion& box);

// The buttons a style offers, in order: IDOK, IDCANCEL, IDYES, IDNO.
std::vector<int> ButtonsOf(UINT style);
const char* ButtonWord(int button);
// The button Esc, Ctrl-C or the close button stands for: Cancel where there is one, No in a
// Yes/No box (which cannot be closed), else OK.
int DismissButton(UINT style);

// The path as the dialog would hand it back: taken in `dir` when relative, and with the
// default extension when the name has none.
std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question);

// Starts xdg-open on the folder, detached and without a shell.
void LaunchFolder(const std::string& path);
