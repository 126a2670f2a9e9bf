// A note beside the run's own boxes: a real message box where a person is, none in a
// scripted run.
#include "notice.h"

#include "czech_buttons.h"
#include "explanation.h"
#include "scripted.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

std::string note;  // for the next box

}  // namespace

void ShowNotice(const std::string& caption, const std::string& text) {
    if (!ScriptedRun()) {
        // Through the W call, as the run's own boxes: the texts are Windows-1250 whatever
        // the system's code page.
        MessageBoxWithCzechButtons(nullptr, WideFromAnsi(text).c_str(),
                                   WideFromAnsi(caption).c_str(), MB_ICONINFORMATION);
    }
}

void NoteBelowNextBox(const std::string& text) {
    if (!ScriptedRun()) {
        note = note.empty() ? text : note + "\n" + text;
    }
}

std::string TextWithNote(const std::string& text) {
    std::string shown = note.empty() ? text : text + "\n\n" + note;
    note.clear();
    return shown;
}

void ExplainBelowNextBox(const std::string& text) {
    ExplainFailure(WideFromAnsi(text));
}

// The Windows programs show the error number alone, as they always have.
void ExplainNumberOfNextBox(int32_t, const char*) {}
void ExplainRuntimeErrorOfNextBox(int32_t) {}
