// Where the desktop's dialogs go when they cannot be shown: a mode of its own file, below the
// desktop mode that falls back to it and the choice of the run's mode.
#include "ui.h"

const UiMode& FallbackMode() {
    return TerminalReachable() ? TtyMode() : UnattendedMode();
}
