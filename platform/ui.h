// The seam between the Win32 dialogs and the ways they meet a person: each mode answers a
// box or a file dialog; dialogs.cpp does what is common (conversion, paths, transcript).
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

struct UiMode {
    const char* name;
    int (*answerBox)(const BoxQuestion&);
    // The name the person chose, as given (the caller resolves it), or nothing on Cancel.
    std::optional<std::string> (*answerFile)(const FileQuestion&);
    void (*openFolder)(const std::string& path);
};

const UiMode& ScriptMode();
const UiMode& TtyMode();

// The buttons a style offers, in order: IDOK, IDCANCEL, IDYES, IDNO.
std::vector<int> ButtonsOf(UINT style);
const char* ButtonWord(int button);

// The path as the dialog would hand it back: taken in `dir` when relative, and with the
// default extension when the name has none.
std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question);

// Starts xdg-open on the folder, detached and without a shell.
void LaunchFolder(const std::string& path);
