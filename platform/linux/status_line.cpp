// The status line is redrawn in place with a carriage return and cleared with blanks, which
// every terminal understands.
#include "status_line.h"

#include <unistd.h>

#include "terminal.h"
#include "text_boundary.h"
#include "ui.h"
#include "write_all.h"

namespace {

size_t shownWidth = 0;  // characters on the line now; 0 when there is none

size_t Width(const std::string& utf8) {
    size_t width = 0;
    for (unsigned char c : utf8) {
        width += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

void WriteError(const std::string& bytes) {
    WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace

bool StatusLineWanted() {
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    return terminal && CurrentUiMode().kind != UiKind::Script;
}

void WriteStatusLine(const std::string& text) {
    if (!StatusLineWanted()) {
        return;
    }
    std::string utf8 = Utf8FromAnsi(text);
    size_t width = Width(utf8);
    std::string line = "\r" + TerminalText(utf8);
    if (width < shownWidth) {
        line += std::string(shownWidth - width, ' ') + "\r" + TerminalText(utf8);
    }
    WriteError(line);
    shownWidth = width;
}

void ClearStatusLine() {
    if (shownWidth == 0) {
        return;
    }
    WriteError("\r" + std::string(shownWidth, ' ') + "\r");
    shownWidth = 0;
}
