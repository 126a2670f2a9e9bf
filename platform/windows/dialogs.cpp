// MessageBoxA, the two file dialogs and ShellExecuteA: the real ones through their W forms
// (the texts are Windows-1250 whatever the system's code page), or the script's answers
// when ZEL_UI=script; either way recorded in the transcript.
#include <algorithm>
#include <cstddef>

#include "adapter_latency.h"
#include "czech_buttons.h"
#include "explanation.h"
#include "file_answer.h"
#include "port_explanation.h"
#include "questions.h"
#include "scripted.h"
#include "status_line.h"
#include "text_boundary.h"
#include "transcript.h"
#include "wide_text.h"
#include "windows_api.h"

#ifndef _WIN64
// The programs pass the older record (OPENFILENAME_SIZE_VERSION_400A, up to lpTemplateName),
// the one 32-bit Windows has always taken.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
              "the 32-bit OPENFILENAMEA is 76 bytes");
#endif

namespace {

// A filter is pairs of texts, each ending in a zero, the list in a second zero.
std::wstring WideFilter(LPCSTR filter) {
    if (filter == nullptr) {
        return L"";
    }
    size_t length = 0;
    while (filter[length] != '\0' || filter[length + 1] != '\0') {
        ++length;
    }
    return WideFromAnsi(std::string_view(filter, length + 2));
}

// The real dialog on a UTF-16 copy of the programs' record; the chosen path, as UTF-8.
std::optional<std::string> AskPerson(const OPENFILENAMEA& dialog, bool save) {
    std::wstring filter = WideFilter(dialog.lpstrFilter);
    std::wstring folder =
        dialog.lpstrInitialDir != nullptr ? SystemWideFromAnsi(dialog.lpstrInitialDir) : L"";
    std::wstring title = dialog.lpstrTitle != nullptr ? WideFromAnsi(dialog.lpstrTitle) : L"";
    std::wstring extension = dialog.lpstrDefExt != nullptr ? WideFromAnsi(dialog.lpstrDefExt) : L"";
    std::wstring file = dialog.lpstrFile != nullptr ? SystemWideFromAnsi(dialog.lpstrFile) : L"";
    file.resize(std::max<size_t>(dialog.nMaxFile, file.size() + 1), L'\0');

    OPENFILENAMEW wide{};
    wide.lStructSize = sizeof wide;
    wide.hwndOwner = dialog.hwndOwner;
    wide.lpstrFilter = dialog.lpstrFilter != nullptr ? filter.c_str() : nullptr;
    wide.nFilterIndex = dialog.nFilterIndex;
    wide.lpstrFile = file.data();
    wide.nMaxFile = static_cast<DWORD>(file.size());
    wide.lpstrInitialDir = dialog.lpstrInitialDir != nullptr ? folder.c_str() : nullptr;
    wide.lpstrTitle = dialog.lpstrTitle != nullptr ? title.c_str() : nullptr;
    wide.Flags = dialog.Flags;
    wide.lpstrDefExt = dialog.lpstrDefExt != nullptr ? extension.c_str() : nullptr;
    if (!(save ? GetSaveFileNameW(&wide) : GetOpenFileNameW(&wide))) {
        return std::nullopt;
    }
    return Utf8FromWide(file.c_str());
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    FileQuestion question = FileQuestionOf(*dialog, save);
    ClearStatusLine();
    std::optional<std::string> chosen;
    if (ScriptedRun()) {
        chosen = ScriptAnswerFile(question);
        if (chosen) {
            chosen = ResolveChosenPath(*chosen, question);
        }
    } else {
        chosen = AskPerson(*dialog, save);
    }
    return HandBackFile(dialog, question, chosen);
}

}  // namespace

int ZelMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxQuestion question{Utf8FromAnsi(caption != nullptr ? caption : ""),
                         Utf8FromAnsi(text != nullptr ? text : ""), type & ~MB_SETFOREGROUND};
    ClearStatusLine();
    // An explanation held for this box goes below its text, set apart; the transcript keeps
    // the box's own text.
    std::wstring shown = WideFromAnsi(TextWithNote(text != nullptr ? text : ""));
    ExplainHeldPortRefusal();
    if (std::wstring why = TakeExplanation(); !why.empty()) {
        shown += L"\n\n" + why;
    }
    int answer = ScriptedRun()
                     ? ScriptAnswerBox(question)
                     : MessageBoxWithCzechButtons(
                           owner, shown.c_str(),
                           caption != nullptr ? WideFromAnsi(caption).c_str() : nullptr, type);
    RecordBox(question, answer);
    OfferHeldLatencyFix();
    return answer;
}

BOOL ZelGetOpenFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, false);
}

BOOL ZelGetSaveFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, true);
}

HINSTANCE ZelShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                           LPCSTR directory, INT showCommand) {
    RecordShell(Utf8FromAnsi(file != nullptr ? file : ""));
    if (ScriptedRun()) {
        return reinterpret_cast<HINSTANCE>(intptr_t{42});  // above 32: started
    }
    auto wide = [](LPCSTR text, bool path) {
        return text == nullptr ? std::wstring()
               : path          ? SystemWideFromAnsi(text)
                               : WideFromAnsi(text);
    };
    std::wstring wideOperation = wide(operation, false);
    std::wstring wideFile = wide(file, true);
    std::wstring wideParameters = wide(parameters, false);
    std::wstring wideDirectory = wide(directory, true);
    return ShellExecuteW(owner, operation != nullptr ? wideOperation.c_str() : nullptr,
                         file != nullptr ? wideFile.c_str() : nullptr,
                         parameters != nullptr ? wideParameters.c_str() : nullptr,
                         directory != nullptr ? wideDirectory.c_str() : nullptr, showCommand);
}
