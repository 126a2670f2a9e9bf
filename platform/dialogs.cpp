// MessageBoxA, the two file dialogs and ShellExecuteA, through the mode ZEL_UI chooses.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "text_boundary.h"
#include "transcript.h"
#include "ui.h"

namespace {

// Picks the mode once, on first use. ZEL_UI set to "script" or "tty" chooses by name; anything
// else, unset included, takes the terminal when standard input is one and the script otherwise.
// The choice then holds for the rest of the run.
const UiMode& ChosenMode() {
    static const UiMode* mode = [] {
        const char* wanted = std::getenv("ZEL_UI");
        std::string name = wanted != nullptr ? wanted : "";
        if (name == "script") {
            return &ScriptMode();
        }
        if (name == "tty") {
            return &TtyMode();
        }
        // No desktop dialogs in this build: a terminal if there is one, else the script.
        return isatty(STDIN_FILENO) ? &TtyMode() : &ScriptMode();
    }();
    return *mode;
}

// The filter is a run of zero-ended strings closed by an empty one, and each string, description
// and pattern alike, becomes one entry: "Text\0*.txt\0\0" gives two entries. A null filter gives
// none.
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

// Builds the question from the caller's record, asks the chosen mode, and records the question
// with its answer in the transcript before the path goes back. A null title, folder or file
// becomes empty, while a null default extension stays absent.
BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    FileQuestion question;
    question.save = save;
    question.title = dialog->lpstrTitle != nullptr ? Utf8FromAnsi(dialog->lpstrTitle) : "";
    question.dir = dialog->lpstrInitialDir != nullptr ? Utf8FromAnsi(dialog->lpstrInitialDir) : "";
    question.file = dialog->lpstrFile != nullptr ? Utf8FromAnsi(dialog->lpstrFile) : "";
    question.filter = FilterList(dialog->lpstrFilter);
    if (dialog->lpstrDefExt != nullptr) {
        question.defext = Utf8FromAnsi(dialog->lpstrDefExt);
    }
    question.flags = dialog->Flags;

    std::optional<std::string> chosen = ChosenMode().answerFile(question);
    std::string path;
    if (chosen) {
        // The answer is completed against the question's folder and extension, then turned back
        // into Windows-1250 bytes for the caller.
        path = AnsiFromUtf8(ResolveChosenPath(*chosen, question));
        // Like the real dialog, a path that does not fit the caller's buffer is no answer.
        if (dialog->lpstrFile == nullptr || path.size() + 1 > dialog->nMaxFile) {
            chosen.reset();
        }
    }
    AppendTranscript(
        {{"type", save ? "save" : "open"},
         {"title", question.title},
         {"dir", question.dir},
         {"file", question.file},
         {"filter", question.filter},
         {"defext", question.defext ? nlohmann::ordered_json(*question.defext) : nullptr},
         {"flags", question.flags},
         {"answer", chosen ? nlohmann::ordered_json(Utf8FromAnsi(path)) : nullptr}});
    if (!chosen) {
        return FALSE;
    }
    // Copies the path with its ending zero; the size check above keeps it within nMaxFile.
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    return TRUE;
}

}  // namespace

// Uses the style's low four bits. Any type other than OK/Cancel or Yes/No shows OK alone.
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

// Gives the transcript's word for a button; IDOK and any value not listed both give "OK".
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

// Puts a relative answer under the question's folder, and gives a name without a dot the default
// extension. With dir "/data", defext "zel" and the answer "zaloha", the result is
// "/data/zaloha.zel". An absolute answer, or an empty folder, keeps the path as given.
std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question) {
    std::string path = chosen;
    if (!path.empty() && path[0] != '/' && !question.dir.empty()) {
        path = question.dir + (question.dir.back() == '/' ? "" : "/") + path;
    }
    size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    // Only a dot in the last part of the path counts, so "x.d/y" still takes the extension.
    bool hasExtension = path.find('.', nameStart) != std::string::npos;
    if (!hasExtension && question.defext && !question.defext->empty()) {
        path += (question.defext->front() == '.' ? "" : ".") + *question.defext;
    }
    return path;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    // MB_SETFOREGROUND is masked off, so it plays no part in the question or the transcript.
    BoxQuestion question{Utf8FromAnsi(caption != nullptr ? caption : ""),
                         Utf8FromAnsi(text != nullptr ? text : ""), type & ~MB_SETFOREGROUND};
    int answer = ChosenMode().answerBox(question);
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
    std::string path = Utf8FromAnsi(file != nullptr ? file : "");
    AppendTranscript({{"type", "shell"}, {"path", path}});
    ChosenMode().openFolder(path);
    return reinterpret_cast<HINSTANCE>(intptr_t{42});  // above 32: started
}
