// The mode the run asks in, by the kind ui_kind.cpp chose, and the script mode's table.
#include "ui.h"

namespace {

const UiMode& ModeOf(UiKind kind) {
    switch (kind) {
        case UiKind::Gui:
            return GuiMode();
        case UiKind::Tty:
            return TtyMode();
        case UiKind::Unattended:
            return UnattendedMode();
        default:
            return ScriptMode();
    }
}

}  // namespace

const UiMode& CurrentUiMode() {
    static const UiMode& mode = ModeOf(CurrentUiKind());
    return mode;
}

const UiMode& ScriptMode() {
    static const UiMode mode{
        UiKind::Script, ScriptAnswerBox, ScriptAnswerFile, [](const std::string&) { return true; },
        false,          nullptr};
    return mode;
}
