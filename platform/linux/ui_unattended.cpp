// No desktop dialogs and no terminal: nobody can answer. A box with only OK is written to
// standard error and the run goes on; a question ends the run at once, touching nothing,
// with the exit code of a script that ran out of answers.
#include <cstdio>

#include "ui.h"

namespace {

[[noreturn]] void NobodyToAsk(const std::string& asking) {
    std::fprintf(stderr,
                 "%s\nnobody can answer this: no desktop dialogs (a display and zenity) and no "
                 "terminal; ZEL_UI=script with ZEL_ANSWERS answers from a file\n",
                 asking.c_str());
    EndUnanswered();
}

int AnswerBox(const BoxQuestion& box) {
    std::vector<int> buttons = ButtonsOf(box.style);
    if (buttons.size() == 1) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        return buttons[0];
    }
    NobodyToAsk("box \"" + box.caption + "\": " + box.text);
}

std::optional<std::string> AnswerFile(const FileQuestion& dialog) {
    NobodyToAsk(std::string(dialog.save ? "save" : "open") + " dialog \"" + dialog.title + "\"");
}

}  // namespace

const UiMode& UnattendedMode() {
    static const UiMode mode{UiKind::Unattended, AnswerBox, AnswerFile,
                             LaunchFolder,       false,     nullptr};
    return mode;
}
