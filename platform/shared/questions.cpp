/*
 * Derives the shared answering rules from MessageBoxA styles and OPENFILENAMEA records: which
 * buttons a style offers, which one Enter or Esc means, the word each is written as, and how a
 * chosen name becomes a full path.
 */
#include "questions.h"
#include "own_calls.h"

#include <cstring>

#include "text_boundary.h"

std::string TextWithExplanation(const BoxQuestion& box) {
    return box.explanation.empty() ? box.text
                                   : box.text + "\n\n――――――――――――――――――――\n" + box.explanation;
}

std::vector<int> ButtonsOf(UINT style) {
    // Any other type, MB_YESNOCANCEL among them, falls back to a single OK button.
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        default:
            return {IDOK};
    }
}

int DefaultButton(UINT style) {
    std::vector<int> buttons = ButtonsOf(style);
    // The default-button bits step by 0x100, so shifting by 8 gives an index: MB_DEFBUTTON2 gives
    // 1, which is IDCANCEL in an OK/Cancel box; an index past the buttons falls back to the first.
    size_t chosen = (style & MB_DEFMASK) >> 8;
    return chosen < buttons.size() ? buttons[chosen] : buttons.front();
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
        // Any other value, IDOK included, is written as OK.
        default:
            return "OK";
    }
}

namespace {

std::vector<std::string> FilterList(LPCSTR filter) {
    std::vector<std::string> list;
    if (filter == nullptr) {
        return list;
    }
    // The filter is a run of NUL-terminated strings ended by an empty one, so the loop stops at
    // the double NUL.
    while (*filter != '\0') {
        list.push_back(Utf8FromAnsi(filter));
        filter += std::strlen(filter) + 1;
    }
    return list;
}

// A name the dialog takes as it stands: from the root, or on Windows with a drive.
bool IsRooted(const std::string& path) {
    // The drive form counts only where backslash is the separator, so on Linux "C:x" stays
    // relative.
    bool drive = kPathSeparator == '\\' && path.size() > 1 && path[1] == ':';
    return !path.empty() && (path[0] == '/' || path[0] == kPathSeparator || drive);
}

}  // namespace

std::string ResolveChosenPath(const std::string& chosen, const FileQuestion& question) {
    const char separators[] = {'/', kPathSeparator, '\0'};
    std::string path = chosen;
    if (!IsRooted(path) && !question.dir.empty()) {
        bool ended = std::strchr(separators, question.dir.back()) != nullptr;
        path = question.dir + (ended ? "" : std::string(1, kPathSeparator)) + path;
    }
    size_t nameStart = path.find_last_of(separators);
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    // The dot search starts after the last separator, so a dot in a folder name, as in
    // dir.d/report, is not taken for an extension.
    bool hasExtension = path.find('.', nameStart) != std::string::npos;
    if (!hasExtension && question.defext && !question.defext->empty()) {
        path += (question.defext->front() == '.' ? "" : ".") + *question.defext;
    }
    return path;
}

FileQuestion FileQuestionOf(const OPENFILENAMEA& dialog, bool save) {
    FileQuestion question;
    question.save = save;
    question.title = dialog.lpstrTitle != nullptr ? Utf8FromAnsi(dialog.lpstrTitle) : "";
    question.dir = dialog.lpstrInitialDir != nullptr ? Utf8FromAnsi(dialog.lpstrInitialDir) : "";
    question.file = dialog.lpstrFile != nullptr ? Utf8FromAnsi(dialog.lpstrFile) : "";
    question.filter = FilterList(dialog.lpstrFilter);
    if (dialog.lpstrDefExt != nullptr) {
        question.defext = Utf8FromAnsi(dialog.lpstrDefExt);
    }
    question.flags = dialog.Flags;
    return question;
}
