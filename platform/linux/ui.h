// The seam between the Win32 dialogs and the ways they meet a person: each mode answers a
// box or a file dialog; dialogs.cpp does what is common (conversion, paths, checks of the
// chosen name, transcript).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "questions.h"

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
    // False when the folder could not be opened.
    bool (*openFolder)(const std::string& path);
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

// The kind of mode ZEL_UI chooses, decided once per run (ui_kind.cpp), and that mode
// (ui_mode.cpp).
UiKind CurrentUiKind();
const UiMode& CurrentUiMode();
// Where the desktop dialogs go when they cannot be shown: the terminal, else nobody.
const UiMode& FallbackMode();

// The folder a path is in: "." for a bare name.
inline std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a display is named and zenity can be found.
bool DesktopDialogsAvailable();
// Whether a person can be asked on a terminal: standard input is one, or /dev/tty opens.
bool TerminalReachable();

// Starts xdg-open on the folder, detached and without a shell; false when it could not be
// started or said that it failed.
bool LaunchFolder(const std::string& path);
