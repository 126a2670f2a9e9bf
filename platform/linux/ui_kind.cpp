// Which way of meeting a person the run takes: ZEL_UI, else what the desktop and the terminal
// allow, decided once. What only needs to know the kind (the status line, the notices) asks
// here, below the modes themselves.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_process.h"
#include "ui.h"

namespace {

// Why desktop dialogs cannot be shown, or nothing when they can.
std::string DesktopDialogsMissing() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (DISPLAY or WAYLAND_DISPLAY)";
    }
    if (!FoundInPath("zenity")) {
        return "zenity not found";
    }
    return "";
}

UiKind ChooseKind() {
    const char* wanted = std::getenv("ZEL_UI");
    std::string name = wanted != nullptr ? wanted : "";
    if (name == "script") {
        return UiKind::Script;
    }
    if (name == "tty") {
        return UiKind::Tty;
    }
    if (name == "gui") {
        std::string missing = DesktopDialogsMissing();
        if (missing.empty()) {
            return UiKind::Gui;
        }
        UiKind fallback = TerminalReachable() ? UiKind::Tty : UiKind::Unattended;
        std::fprintf(stderr, "ZEL_UI=gui: %s; %s\n", missing.c_str(),
                     fallback == UiKind::Tty ? "asking on the terminal instead"
                                             : "and no terminal to ask on either");
        return fallback;
    }
    if (!name.empty()) {
        std::fprintf(stderr, "ZEL_UI=%s is not a mode (gui, tty or script); choosing one\n",
                     name.c_str());
    }
    if (DesktopDialogsAvailable()) {
        return UiKind::Gui;
    }
    return isatty(STDIN_FILENO) ? UiKind::Tty : UiKind::Script;
}

}  // namespace

UiKind CurrentUiKind() {
    static const UiKind kind = ChooseKind();
    return kind;
}

bool DesktopDialogsAvailable() {
    return DesktopDialogsMissing().empty();
}

bool TerminalReachable() {
    if (isatty(STDIN_FILENO)) {
        return true;
    }
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}
