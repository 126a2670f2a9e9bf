/*
 * Writes each failure text to standard error at once, as UTF-16 to a console or UTF-8 otherwise,
 * and gathers the texts, one per line, until TakeExplanation hands them over and empties the
 * store.
 */
#include "explanation.h"

#include <utility>

#include "wide_text.h"
#include "windows_api.h"

namespace {

std::wstring held;

}  // namespace

void ExplainFailure(const std::wstring& text) {
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    std::wstring line = text + L"\r\n";
    // GetConsoleMode fails when standard error is a file or pipe, so the text is written there as
    // UTF-8 bytes instead.
    if (GetConsoleMode(errors, &mode)) {
        WriteConsoleW(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    } else {
        std::string utf8 = Utf8FromWide(line);
        WriteFile(errors, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    held = held.empty() ? text : held + L"\n" + text;
}

void ExplainFailure(const std::string& utf8) {
    ExplainFailure(WideFromUtf8(utf8));
}

std::wstring TakeExplanation() {
    return std::exchange(held, L"");
}
