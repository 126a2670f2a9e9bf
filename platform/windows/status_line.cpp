// The status line on the console: redrawn in place with a carriage return and cleared with
// blanks. Written as UTF-16, so that the console shows the Czech letters whatever its code
// page.
#include "status_line.h"

#include "scripted.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

size_t shownWidth = 0;  // characters on the line now; 0 when there is none

HANDLE Console() {
    return GetStdHandle(STD_ERROR_HANDLE);
}

void WriteConsoleText(const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(Console(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

bool StartStatusLine(const std::string&) {
    static const bool console = [] {
        DWORD mode = 0;
        return GetConsoleMode(Console(), &mode) != 0;
    }();
    return console && !ScriptedRun();
}

void WriteStatusLine(const std::string& text, int) {
    if (!StartStatusLine("")) {
        return;
    }
    std::wstring wide = WideFromAnsi(text);
    std::wstring line = L"\r" + wide;
    if (wide.size() < shownWidth) {
        line += std::wstring(shownWidth - wide.size(), L' ') + L"\r" + wide;
    }
    WriteConsoleText(line);
    shownWidth = wide.size();
}

// The console has no timer of its own while the read blocks: the wait shows once, with the
// whole time it may last.
void WriteWaitingLine(const std::string& lead, uint32_t waitMs, const std::string& tail) {
    WriteStatusLine(lead + std::to_string((waitMs + 999) / 1000) + tail, -1);
}

void ClearStatusLine() {
    if (shownWidth == 0) {
        return;
    }
    WriteConsoleText(L"\r" + std::wstring(shownWidth, L' ') + L"\r");
    shownWidth = 0;
}
