// Terminal mode: the box on the terminal, answered with one key; the file dialogs as a
// prompt that offers the proposed name. Ctrl-D, Ctrl-C and Esc are Cancel (No in a Yes/No
// box, OK where that is the only button), and the terminal is left as it was found.
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "terminal.h"
#include "ui.h"

namespace {

struct Button {
    int code;
    const char* label;  // the key is the letter in brackets
    const char* keys;   // every key that chooses it
};

const Button kButtons[] = {
    {IDOK, "[O]K", "o"},
    {IDCANCEL, "[S]torno", "sc"},
    {IDYES, "[A]no", "ay"},
    {IDNO, "[N]e", "n"},
};

const Button& ButtonFor(int code) {
    for (const Button& button : kButtons) {
        if (button.code == code) {
            return button;
        }
    }
    return kButtons[0];
}

// The label without its brackets, as the answer is echoed.
std::string Plain(const char* label) {
    std::string plain;
    for (const char* c = label; *c != '\0'; ++c) {
        if (*c != '[' && *c != ']') {
            plain += *c;
        }
    }
    return plain;
}

size_t Width(const std::string& utf8) {
    size_t width = 0;
    for (unsigned char c : utf8) {
        width += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

// The text broken at blanks to fit the terminal; a non-breaking space holds its words together.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        size_t used = 0;
        size_t wordStart = 0;
        while (wordStart <= line.size()) {
            size_t wordEnd = line.find(' ', wordStart);
            std::string word = line.substr(
                wordStart, wordEnd == std::string::npos ? wordEnd : wordEnd - wordStart);
            if (used > 0 && used + 1 + Width(word) > width) {
                out += '\n';
                used = 0;
            } else if (wordStart > 0) {
                out += ' ';
                ++used;
            }
            out += word;
            used += Width(word);
            if (wordEnd == std::string::npos) {
                break;
            }
            wordStart = wordEnd + 1;
        }
        if (end == std::string::npos) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string Heading(const std::string& text) {
    return TerminalHasStyle() ? "\x1b[1m" + text + "\x1b[0m" : "== " + text + " ==";
}

int AnswerBox(const BoxQuestion& box) {
    std::vector<int> buttons = ButtonsOf(box.style);
    int dismiss = DismissButton(box.style);
    int enter = DefaultButton(box.style);
    std::string prompt = "  ";
    if (buttons.size() == 1) {
        prompt += "[Enter] OK ";
    } else {
        for (int code : buttons) {
            prompt += std::string(ButtonFor(code).label) + "  ";
        }
        prompt += "(Enter: " + Plain(ButtonFor(enter).label) +
                  ", Esc: " + Plain(ButtonFor(dismiss).label) + ") ";
    }
    // An explanation already stands just above when standard error is this terminal.
    std::string text = isatty(STDERR_FILENO) ? box.text : TextWithExplanation(box);
    TerminalQuestion question(true);
    // A box's text may carry names from data: their control characters are shown, not sent.
    WriteTerminal("\n" + Heading(VisibleText(box.caption, false)) + "\n" +
                  Wrapped(VisibleText(text, true), TerminalWidth() - 1) + "\n" + prompt);
    for (;;) {
        char key = 0;
        TerminalInput input = ReadTerminalKey(key);
        int chosen = 0;
        if (input != TerminalInput::Text || key == '\x1b') {
            chosen = dismiss;
        } else if (key == '\n' || buttons.size() == 1) {
            chosen = enter;
        } else {
            for (int code : buttons) {
                for (const char* k = ButtonFor(code).keys; *k != '\0'; ++k) {
                    if (std::tolower(static_cast<unsigned char>(key)) == *k) {
                        chosen = code;
                    }
                }
            }
        }
        if (chosen != 0) {
            // The choice is echoed; a box with only OK just moves on.
            WriteTerminal((buttons.size() > 1 ? Plain(ButtonFor(chosen).label) : "") + "\n");
            return chosen;
        }
    }
}

std::string FolderOf(const FileQuestion& dialog) {
    if (!dialog.file.empty() && dialog.file[0] == '/') {
        return dialog.file.substr(0, dialog.file.find_last_of('/') + 1);
    }
    if (!dialog.dir.empty()) {
        return dialog.dir;
    }
    char here[4096];
    return getcwd(here, sizeof here) != nullptr ? here : ".";
}

// "~/" at the start stands for the home folder, as in the shell.
std::string ExpandHome(const std::string& name) {
    const char* home = std::getenv("HOME");
    if (name.rfind("~/", 0) == 0 && home != nullptr && *home != '\0') {
        return home + name.substr(1);
    }
    return name;
}

std::optional<std::string> AnswerFile(const FileQuestion& dialog) {
    std::string types;
    for (size_t i = 0; i < dialog.filter.size(); i += 2) {
        types += (types.empty() ? "" : ", ") + dialog.filter[i];
    }
    TerminalQuestion question(false);
    std::string proposed = dialog.file;
    if (!proposed.empty() && proposed[0] == '/') {
        proposed = proposed.substr(proposed.find_last_of('/') + 1);
    }
    WriteTerminal("\n" + Heading(VisibleText(dialog.title, false)) +
                  "\nSložka: " + VisibleText(FolderOf(dialog), false) + "\n" +
                  (types.empty() ? "" : "Typ: " + VisibleText(types, false) + "\n") +
                  (proposed.empty() ? "" : "Enter přijme navržený název; ") +
                  "Ctrl-D nebo Ctrl-C zruší.\n");
    for (;;) {
        WriteTerminal("Název souboru" +
                      (proposed.empty() ? "" : " [" + VisibleText(proposed, false) + "]") + ": ");
        std::string line;
        TerminalInput input = ReadTerminalLine(line);
        if (input != TerminalInput::Text) {
            WriteTerminal(input == TerminalInput::Interrupted ? "\nZrušeno.\n" : "\n");
            return std::nullopt;
        }
        if (!line.empty()) {
            return ExpandHome(line);
        }
        if (!dialog.file.empty()) {
            return dialog.file;
        }
    }
}

// The rows numbered from 1, and a number typed at a prompt; Enter takes the first row.
std::optional<size_t> AnswerList(const ListQuestion& list) {
    TerminalQuestion question(false);
    std::string rows;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        rows += "  " + std::to_string(i + 1) + "  ";
        for (size_t cell = 0; cell < list.rows[i].size(); ++cell) {
            if (!list.rows[i][cell].empty()) {
                rows += (cell == 0 ? "" : "  (") + list.rows[i][cell] + (cell == 0 ? "" : ")");
            }
        }
        rows += "\n";
    }
    WriteTerminal("\n" + Heading(list.title) + "\n" + Wrapped(list.text, TerminalWidth() - 1) +
                  "\n" + rows);
    for (;;) {
        WriteTerminal("Číslo [1], Ctrl-D nebo Ctrl-C zruší: ");
        std::string line;
        TerminalInput input = ReadTerminalLine(line);
        if (input != TerminalInput::Text) {
            WriteTerminal(input == TerminalInput::Interrupted ? "\nZrušeno.\n" : "\n");
            return std::nullopt;
        }
        if (line.empty()) {
            return 0;
        }
        char* end = nullptr;
        unsigned long number = std::strtoul(line.c_str(), &end, 10);
        if (*end == '\0' && number >= 1 && number <= list.rows.size()) {
            return number - 1;
        }
    }
}

}  // namespace

const UiMode& TtyMode() {
    static const UiMode mode{UiKind::Tty, AnswerBox, AnswerFile, LaunchFolder, true, AnswerList};
    return mode;
}
