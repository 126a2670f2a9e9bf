// Desktop mode: the boxes and file dialogs as zenity windows. zenity is started without a
// shell, each text one argument, and never reads markup from our texts. When it cannot
// show a window, this box and every later one go to the fallback (the terminal, else
// nobody).
#include <pwd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "child_process.h"
#include "interrupts.h"
#include "ui.h"
#include "zenity_environment.h"

namespace {

bool zenityFailed = false;

const char* IconName(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return "dialog-error";
        case MB_ICONQUESTION:
            return "dialog-question";
        case MB_ICONEXCLAMATION:
            return "dialog-warning";
        case MB_ICONASTERISK:
            return "dialog-information";
        default:
            // The desktop's box leaves a gap where no icon is: a box that asks (the
            // instruction box, OK or Cancel) shows that it asks.
            return (style & MB_TYPEMASK) == MB_OK ? "" : "dialog-question";
    }
}

// Runs zenity; the exit code (0 accept, 1 cancel or close), or -1 when no window came.
int RunZenity(const std::vector<std::string>& arguments, std::string& output,
              std::string* errors = nullptr) {
    if (!zenityFailed) {
        std::vector<std::string> argv = {"zenity"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildResult result = RunChildUntilSignal(argv, ZenityEnvironment());
        if (result.signal != 0) {
            // The window is gone; the run ends here and cleans up, as at the terminal.
            EndIfInterrupted();
            return 1;  // a signal the run does not end for closes the dialog, as Cancel does
        }
        // GTK ends with 1 when it cannot reach the display, as for Cancel: tell them apart.
        bool noDisplay = result.errors.find("cannot open display") != std::string::npos;
        if (result.started && (result.exitCode == 0 || result.exitCode == 1) && !noDisplay) {
            output = result.output;
            if (errors != nullptr) {
                *errors = result.errors;
            }
            return result.exitCode;
        }
        zenityFailed = true;
        std::string why = !result.started ? "zenity could not be started" : result.errors;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
            why.pop_back();
        }
        std::fprintf(stderr, "no desktop dialog: %s\n", why.c_str());
    }
    return -1;
}

int AnswerBox(const BoxQuestion& box) {
    std::vector<int> buttons = ButtonsOf(box.style);
    std::vector<std::string> arguments = {buttons.size() == 1 ? "--info" : "--question",
                                          "--title=" + box.caption,
                                          "--text=" + TextWithExplanation(box), "--no-markup",
                                          std::string("--icon-name=") + IconName(box.style)};
    switch (box.style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            arguments.insert(arguments.end(), {"--ok-label=_OK", "--cancel-label=_Storno"});
            break;
        case MB_YESNO:
            arguments.insert(arguments.end(), {"--ok-label=_Ano", "--cancel-label=_Ne"});
            break;
        default:
            arguments.push_back("--ok-label=OK");  // no mnemonics in zenity's --info
    }
    if (buttons.size() > 1 && DefaultButton(box.style) != buttons.front()) {
        arguments.push_back("--default-cancel");  // Enter then picks No or Cancel
    }
    std::string output;
    int exitCode = RunZenity(arguments, output);
    if (exitCode < 0) {
        return FallbackMode().answerBox(box);
    }
    return exitCode == 0 ? buttons.front() : DismissButton(box.style);
}

// Windows matches patterns without regard to case and reads "*.*" as every file; the
// desktop chooser does neither, so "*.ze0" becomes "*.[zZ][eE]0" and "*.*" becomes "*".
std::string ChooserPatterns(const std::string& patterns) {
    std::string out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string pattern = patterns.substr(start, end - start);
        if (pattern == "*.*") {
            pattern = "*";
        }
        std::string caseBlind;
        for (char c : pattern) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            caseBlind += letter ? std::string("[") + static_cast<char>(c | 0x20) +
                                      static_cast<char>(c & ~0x20) + "]"
                                : std::string(1, c);
        }
        if (!pattern.empty()) {
            out += (out.empty() ? "" : " ") + caseBlind;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

// The chooser starts in the folder of a proposed path, else in the initial folder.
std::string StartingPoint(const FileQuestion& dialog) {
    if (!dialog.file.empty() && dialog.file[0] == '/') {
        return dialog.file;
    }
    if (dialog.dir.empty()) {
        return dialog.file;
    }
    return dialog.dir + (dialog.dir.back() == '/' ? "" : "/") + dialog.file;
}

// The folder the chooser puts a name that starts with "~" in: it reads "~user" as that user's
// home folder (its own when there is no such user) and takes the folder above it.
std::string FolderForTilde(const std::string& name) {
    const passwd* user = getpwnam(name.substr(1).c_str());
    const char* home = std::getenv("HOME");
    std::string folder = user != nullptr ? user->pw_dir : home != nullptr ? home : "";
    return ParentOf(folder);
}

// A name the person confirms lands in the folder the chooser showed, also where it starts
// with "~": what the chooser put beside a home folder for it is taken back to the folder it
// showed (as the layer's module tells; else the folder the dialog started in).
std::string WhereTheDialogShowed(const std::string& chosen, const FileQuestion& dialog,
                                 const std::string& shownFolder) {
    std::string name = chosen.substr(chosen.find_last_of('/') + 1);
    std::string shown = !shownFolder.empty() ? shownFolder : ParentOf(StartingPoint(dialog));
    if (name.empty() || name[0] != '~' || ParentOf(chosen) == shown ||
        ParentOf(chosen) != FolderForTilde(name)) {
        return chosen;
    }
    return shown + (shown.back() == '/' ? "" : "/") + name;
}

std::optional<std::string> AnswerFile(const FileQuestion& dialog) {
    std::vector<std::string> arguments = {"--file-selection", "--title=" + dialog.title};
    if (dialog.save) {
        arguments.push_back("--save");
    }
    if (std::string start = StartingPoint(dialog); !start.empty()) {
        arguments.push_back("--filename=" + start);
    }
    for (size_t i = 0; i + 1 < dialog.filter.size(); i += 2) {
        std::string description = dialog.filter[i];
        for (char& c : description) {
            c = c == '|' ? '/' : c;  // "|" ends the name in zenity's filter syntax
        }
        arguments.push_back("--file-filter=" + description + " | " +
                            ChooserPatterns(dialog.filter[i + 1]));
    }
    std::string output;
    std::string errors;
    int exitCode = RunZenity(arguments, output, &errors);
    if (exitCode < 0) {
        return FallbackMode().answerFile(dialog);
    }
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    if (exitCode != 0 || output.empty()) {
        return std::nullopt;
    }
    return WhereTheDialogShowed(output, dialog, ChooserFolderOf(errors));
}

// The list's text is markup, with backslash escapes, and zenity has no switch against that:
// a name in it must stay a name.
std::string PlainInMarkup(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A list with a radio button on each row, the first one on; the hidden second column is the
// row's number, which is what zenity hands back.
std::optional<size_t> AnswerList(const ListQuestion& list) {
    std::vector<std::string> arguments = {"--list",
                                          "--radiolist",
                                          "--title=" + list.title,
                                          "--text=" + PlainInMarkup(list.text),
                                          "--width=760",
                                          "--height=420",
                                          "--ok-label=Vybrat",
                                          "--cancel-label=Storno",
                                          "--column=",
                                          "--column=#",
                                          "--hide-column=2",
                                          "--print-column=2"};
    for (const std::string& column : list.columns) {
        arguments.push_back("--column=" + column);
    }
    for (size_t i = 0; i < list.rows.size(); ++i) {
        arguments.push_back(i == 0 ? "TRUE" : "FALSE");
        arguments.push_back(std::to_string(i + 1));
        arguments.insert(arguments.end(), list.rows[i].begin(), list.rows[i].end());
    }
    std::string output;
    int exitCode = RunZenity(arguments, output);
    if (exitCode < 0) {
        const UiMode& fallback = FallbackMode();
        return fallback.answerList != nullptr ? fallback.answerList(list) : std::nullopt;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(output.c_str(), &end, 10);
    if (exitCode != 0 || end == output.c_str() || number < 1 || number > list.rows.size()) {
        return std::nullopt;
    }
    return number - 1;
}

}  // namespace

const UiMode& GuiMode() {
    static const UiMode mode{UiKind::Gui, AnswerBox, AnswerFile, LaunchFolder, true, AnswerList};
    return mode;
}
