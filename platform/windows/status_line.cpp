// The status line on the console, as on Linux: redrawn in place with a carriage return, cut
// to the console's width so that it never wraps, and cleared with blanks. Written as UTF-16,
// so that the console shows the Czech letters whatever its code page. A wait for the device
// shows only once it has lasted a second, then counts down: the read blocks the main
// thread, so a thread of its own draws the countdown. A run without a console (started from
// the Start menu, a file type or Explorer) shows the same texts in a progress window, as on
// the Linux desktop.
#include "status_line.h"

#include <mutex>
#include <thread>

#include "clock.h"
#include "console.h"
#include "progress_window.h"
#include "scripted.h"
#include "status_wait.h"
#include "wait_countdown.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

enum class Display { None, Line, Window };

std::mutex lineLock;    // the line and the wait, between the main thread and the countdown's
size_t shownWidth = 0;  // characters on the line now; 0 when there is none
int shownPercent = -1;
std::string title;
WaitCountdown waiting;

HANDLE Console() {
    return GetStdHandle(STD_ERROR_HANDLE);
}

// A console on standard error shows the line; without any console (and so without anyone to
// read a redirected one) the window shows; a scripted run shows neither.
Display ChosenDisplay() {
    static const Display chosen = [] {
        if (ScriptedRun()) {
            return Display::None;
        }
        DWORD mode = 0;
        if (GetConsoleMode(Console(), &mode)) {
            return Display::Line;
        }
        return HasConsole() ? Display::None : Display::Window;
    }();
    return chosen;
}

int64_t NowMs() {
    return MonotonicNs() / 1'000'000;
}

void WriteConsoleText(const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(Console(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

size_t LineWidth() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(Console(), &info)) {
        int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 1) {
            return static_cast<size_t>(columns - 1);  // the last column would wrap
        }
    }
    return 79;
}

void Show(const std::string& ansi, int percent) {
    shownPercent = percent;
    if (ChosenDisplay() == Display::Window) {
        ShowProgressWindow(title, ansi, percent);
        return;
    }
    std::wstring wide = WideFromAnsi(ansi).substr(0, LineWidth());
    std::wstring line = L"\r" + wide;
    if (wide.size() < shownWidth) {
        line += std::wstring(shownWidth - wide.size(), L' ') + L"\r" + wide;
    }
    WriteConsoleText(line);
    shownWidth = wide.size();
}

void CountDown() {
    for (;;) {
        Sleep(static_cast<DWORD>(kCountdownStepMs));
        std::lock_guard<std::mutex> hold(lineLock);
        if (std::optional<std::string> text = TickWaitCountdown(waiting, NowMs())) {
            Show(*text, shownPercent);
        }
    }
}

}  // namespace

bool StartStatusLine(const std::string& windowTitle) {
    std::lock_guard<std::mutex> hold(lineLock);
    title = windowTitle;
    return ChosenDisplay() != Display::None;
}

void WriteStatusLine(const std::string& text, int percent) {
    if (ChosenDisplay() == Display::None) {
        return;
    }
    std::lock_guard<std::mutex> hold(lineLock);
    waiting.armed = false;
    Show(text, percent);
}

void WriteWaitingLine(const std::string& lead, uint32_t waitMs, const std::string& tail) {
    if (ChosenDisplay() == Display::None) {
        return;
    }
    static const bool counting = [] {
        std::thread(CountDown).detach();
        return true;
    }();
    (void)counting;
    std::lock_guard<std::mutex> hold(lineLock);
    ArmWaitCountdown(waiting, NowMs(), lead, waitMs, tail);
}

void StatusWaitIsOver() {
    std::lock_guard<std::mutex> hold(lineLock);
    waiting.armed = false;
}

void ClearStatusLine() {
    std::lock_guard<std::mutex> hold(lineLock);
    waiting.armed = false;
    if (ChosenDisplay() == Display::Window) {
        CloseProgressWindow();
        return;
    }
    if (shownWidth == 0) {
        return;
    }
    WriteConsoleText(L"\r" + std::wstring(shownWidth, L' ') + L"\r");
    shownWidth = 0;
}

void WriteClosingLine(const std::string& text) {
    ClearStatusLine();
    DWORD mode = 0;
    if (GetConsoleMode(Console(), &mode)) {
        WriteConsoleText(WideFromAnsi(text) + L"\r\n");
        return;
    }
    // Redirected: a log keeps the programs' own code page.
    std::string line = text + "\r\n";
    DWORD written = 0;
    WriteFile(Console(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
