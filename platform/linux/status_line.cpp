// The status line is redrawn in place with a carriage return, cut to the terminal's width so
// that it never wraps, and cleared with blanks, which every terminal understands. On the
// desktop the same texts go to the progress window.
#include "status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "clock.h"
#include "progress_window.h"
#include "status_display.h"
#include "terminal.h"
#include "text_boundary.h"
#include "ui.h"
#include "wait_countdown.h"
#include "write_all.h"

namespace {

enum class Display { None, Line, Window };

std::string title;
size_t shownWidth = 0;  // characters on the line now; 0 when there is none
int shownPercent = -1;
WaitCountdown waiting;

Display display = Display::None;  // chosen when the first transfer starts

Display ChosenDisplay() {
    static const Display chosen = [] {
        UiKind kind = CurrentUiKind();
        if (kind == UiKind::Gui) {
            return Display::Window;
        }
        bool terminal = isatty(STDERR_FILENO) != 0;
        return terminal && kind != UiKind::Script ? Display::Line : Display::None;
    }();
    return chosen;
}

size_t LineWidth() {
    winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        return size.ws_col - 1u;  // the last column would wrap on some terminals
    }
    return 79;
}

// The text cut to `width` characters, a character being a UTF-8 sequence.
std::string Cut(const std::string& utf8, size_t width, size_t& shown) {
    shown = 0;
    size_t end = 0;
    for (; end < utf8.size(); ++end) {
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80) {
            if (shown == width) {
                break;
            }
            ++shown;
        }
    }
    return utf8.substr(0, end);
}

void WriteError(const std::string& bytes) {
    WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
}

void Show(const std::string& ansi, int percent) {
    std::string utf8 = Utf8FromAnsi(ansi);
    shownPercent = percent;
    if (display == Display::Window) {
        ShowProgressWindow(title, utf8, percent);
        return;
    }
    size_t width = 0;
    std::string line = TerminalText(Cut(utf8, LineWidth(), width));
    std::string out = "\r" + line;
    if (width < shownWidth) {
        out += std::string(shownWidth - width, ' ') + "\r" + line;
    }
    WriteError(out);
    shownWidth = width;
}

}  // namespace

bool StartStatusLine(const std::string& windowTitle) {
    title = Utf8FromAnsi(windowTitle);
    display = ChosenDisplay();
    return display != Display::None;
}

void WriteStatusLine(const std::string& text, int percent) {
    if (display == Display::None) {
        return;
    }
    waiting.armed = false;
    Show(text, percent);
}

void WriteWaitingLine(const std::string& lead, uint32_t waitMs, const std::string& tail) {
    if (display == Display::None) {
        return;
    }
    ArmWaitCountdown(waiting, MonotonicMs(), lead, waitMs, tail);
}

void ClearStatusLine() {
    waiting.armed = false;
    if (display == Display::Window) {
        CloseProgressWindow();
        return;
    }
    if (shownWidth == 0) {
        return;
    }
    WriteError("\r" + std::string(shownWidth, ' ') + "\r");
    shownWidth = 0;
}

void WriteClosingLine(const std::string& text) {
    ClearStatusLine();
    WriteError(TerminalText(Utf8FromAnsi(text)) + "\n");
}

int64_t StatusWaitSliceMs() {
    return waiting.armed ? kCountdownStepMs : -1;
}

void StatusWaitGoesOn() {
    if (std::optional<std::string> text = TickWaitCountdown(waiting, MonotonicMs())) {
        Show(*text, shownPercent);
    }
}

void StatusWaitIsOver() {
    waiting.armed = false;
}

void EndStatusLineInterrupted() {
    waiting.armed = false;
    if (display == Display::Window) {
        CloseProgressWindow();
    } else if (shownWidth > 0) {
        WriteError(TerminalText("\nPřerušeno.\n"));
        shownWidth = 0;
    }
}
