// Script mode: no person; answers come one per line from the file named by ZEL_ANSWERS.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "questions.h"

namespace {

std::vector<std::string> LoadAnswers() {
    std::vector<std::string> answers;
    const char* path = std::getenv("ZEL_ANSWERS");
    if (path == nullptr || *path == '\0') {
        return answers;
    }
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Trailing CR and spaces are removed, so files written with Windows line ends still match;
        // blank lines are skipped and are not answers.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty()) {
            answers.push_back(line);
        }
    }
    return answers;
}

// The next answer; with none left the run stops at once, touching nothing.
std::string NextAnswer(const std::string& asking) {
    // Loaded once, at the first question; `next` advances across every box and dialog, so the
    // lines are used in the order the run asks.
    static std::vector<std::string> answers = LoadAnswers();
    static size_t next = 0;
    if (next >= answers.size()) {
        std::fprintf(stderr, "no scripted answer left\n%s\n", asking.c_str());
        EndUnanswered();
    }
    return answers[next++];
}

[[noreturn]] void RefuseAnswer(const std::string& answer, const std::string& asking) {
    std::fprintf(stderr, "scripted answer \"%s\" does not fit\n%s\n", answer.c_str(),
                 asking.c_str());
    EndUnanswered();
}

}  // namespace

int ScriptAnswerBox(const BoxQuestion& box) {
    std::vector<int> buttons = ButtonsOf(box.style);
    // A box with only one button needs no answer and uses up no line.
    if (buttons.size() == 1) {
        return buttons[0];
    }
    std::string asking = "box \"" + box.caption + "\": " + box.text;
    std::string answer = NextAnswer(asking);
    // The answer must match one of the four button words exactly, case included.
    for (int button : {IDOK, IDCANCEL, IDYES, IDNO}) {
        if (answer == ButtonWord(button)) {
            return button;
        }
    }
    RefuseAnswer(answer, asking);
}

std::optional<std::string> ScriptAnswerFile(const FileQuestion& dialog) {
    std::string asking = std::string(dialog.save ? "save" : "open") + " dialog \"" + dialog.title +
                         "\" in \"" + dialog.dir + "\" proposing \"" + dialog.file + "\"";
    std::string answer = NextAnswer(asking);
    if (answer == "CANCEL") {
        return std::nullopt;
    }
    // ACCEPT takes the proposed name and is refused when the dialog proposes none.
    if (answer == "ACCEPT" && !dialog.file.empty()) {
        return dialog.file;
    }
    // FILE needs a name after its space, so "FILE " alone is refused; the name comes back
    // unresolved.
    if (answer.rfind("FILE ", 0) == 0 && answer.size() > 5) {
        return answer.substr(5);
    }
    RefuseAnswer(answer, asking);
}
