// On the desktop an information box, on the terminal a line on standard error.
#include "notice.h"

#include <unistd.h>

#include "explanation.h"
#include "terminal.h"
#include "text_boundary.h"
#include "ui.h"
#include "write_all.h"

// Only the desktop and the terminal show the notice; any other kind of interface shows nothing. On
// the desktop it is a box with an information icon and one OK button, and on the terminal only the
// text goes out, as one line without the caption.
void ShowNotice(const std::string& caption, const std::string& text) {
    UiKind kind = CurrentUiKind();
    if (kind == UiKind::Gui) {
        CurrentUiMode().answerBox(
            {Utf8FromAnsi(caption), Utf8FromAnsi(text), MB_ICONASTERISK | MB_OK});
    } else if (kind == UiKind::Tty) {
        std::string line = TerminalText(VisibleText(Utf8FromAnsi(text), false)) + "\n";
        WriteAll(STDERR_FILENO, line.data(), line.size());
    }
}

// Passed on whatever the kind of interface, unlike NoteBelowNextBox, which says nothing outside
// the desktop and the terminal.
void ExplainBelowNextBox(const std::string& text) {
    ExplainFailure(Utf8FromAnsi(text));
}

void NoteBelowNextBox(const std::string& text) {
    UiKind kind = CurrentUiKind();
    if (kind == UiKind::Gui || kind == UiKind::Tty) {
        ExplainFailure(Utf8FromAnsi(text));
    }
}
