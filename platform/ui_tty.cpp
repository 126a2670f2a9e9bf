// Terminal mode: the box on standard error, the answer typed on standard input. End of input
// counts as Cancel (or No, or OK where that is the only button).
#include <unistd.h>

#include <sys/stat.h>
#include <cstdio>
#include <iostream>

#include "ui.h"

namespace {

const char* ButtonLabel(int button) {
    switch (button) {
        case IDCANCEL:
            return "[c] Storno";
        case IDYES:
            return "[a] Ano";
        case IDNO:
            return "[n] Ne";
        default:
            return "[o] OK";
    }
}

// Each key is the letter inside its ButtonLabel's brackets, so the two switches must stay in step.
char ButtonKey(int button) {
    switch (button) {
        case IDCANCEL:
            return 'c';
        case IDYES:
            return 'a';
        case IDNO:
            return 'n';
        default:
            return 'o';
    }
}

// Clearing the stream's flags after end of input lets a later question try to read again instead
// of failing at once.
bool ReadLine(std::string& line) {
    if (!std::getline(std::cin, line)) {
        std::cin.clear();
        return false;
    }
    return true;
}

// Enter picks the first button the style offers and end of input picks the last, so MB_YESNO gives
// Yes and No. ButtonsOf must return at least one button.
int AnswerBox(const BoxQuestion& box) {
    std::vector<int> buttons = ButtonsOf(box.style);
    std::cerr << "\n== " << box.caption << " ==\n" << box.text << "\n";
    for (;;) {
        std::cerr << "  ";
        for (int button : buttons) {
            std::cerr << ButtonLabel(button) << "  ";
        }
        // Skipping four characters drops the "[o] " key prefix, so the prompt shows just the
        // label, such as OK.
        std::cerr << "(Enter: " << ButtonLabel(buttons[0]) + 4 << ") > " << std::flush;
        std::string line;
        if (!ReadLine(line)) {
            std::cerr << "\n";
            return buttons.back();
        }
        if (line.empty()) {
            return buttons[0];
        }
        for (int button : buttons) {
            // Only the first character counts, in either case: "Ano" and "a" both pick Yes, and
            // anything unmatched asks again.
            if (std::tolower(static_cast<unsigned char>(line[0])) == ButtonKey(button)) {
                return button;
            }
        }
    }
}

std::optional<std::string> AnswerFile(const FileQuestion& dialog) {
    std::cerr << "\n== " << dialog.title << " ==\n";
    if (!dialog.dir.empty()) {
        std::cerr << "Složka: " << dialog.dir << "\n";
    }
    for (;;) {
        std::cerr << "Soubor";
        if (!dialog.file.empty()) {
            std::cerr << " [" << dialog.file << "]";
        }
        std::cerr << " (prázdný řádek přijme návrh, Ctrl-D zruší) > " << std::flush;
        std::string line;
        if (!ReadLine(line)) {
            std::cerr << "\n";
            return std::nullopt;
        }
        // An empty line takes the suggested file; with no suggestion either, the question repeats.
        std::string name = line.empty() ? dialog.file : line;
        if (name.empty()) {
            continue;
        }
        // The resolved path serves only the existence checks; the name is returned as typed for
        // the caller to resolve.
        std::string path = ResolveChosenPath(name, dialog);
        struct stat info;
        bool exists = stat(path.c_str(), &info) == 0;
        if (!dialog.save && (dialog.flags & OFN_FILEMUSTEXIST) && !exists) {
            std::cerr << "Soubor " << path << " neexistuje.\n";
            continue;
        }
        if (dialog.save && (dialog.flags & OFN_OVERWRITEPROMPT) && exists) {
            BoxQuestion replace{dialog.title, path + " již existuje.\nChcete jej nahradit?",
                                MB_YESNO | MB_ICONEXCLAMATION};
            // No, or end of input, on the overwrite question asks for another name rather than
            // cancelling the dialog.
            if (AnswerBox(replace) != IDYES) {
                continue;
            }
        }
        return name;
    }
}

}  // namespace

const UiMode& TtyMode() {
    static const UiMode mode{"tty", AnswerBox, AnswerFile, LaunchFolder};
    return mode;
}
