#include "progress_window.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "child_process.h"
#include "progress_text.h"
#include "text_boundary.h"
#include "write_all.h"
#include "zenity_environment.h"

namespace {

struct Window {
    pid_t pid = -1;
    int input = -1;   // zenity's standard input: the figures
    int watch = -1;   // its standard output, which ends with it
    int errors = -1;  // its standard error, read once it has ended
    bool pulsating = false;
};

Window window;
bool endedByItself = false;  // a window that ended without Cancel is not opened again

void Forget() {
    if (window.input >= 0) {
        close(window.input);
    }
    if (window.watch >= 0) {
        close(window.watch);
    }
    if (window.errors >= 0) {
        close(window.errors);
    }
    window = Window{};
}

void ClosePipes(int (&ends)[3][2]) {
    for (auto& pair : ends) {
        for (int fd : pair) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
}

// GTK ends with 1 when it cannot reach the display, as for Cancel: its message tells them apart.
bool CouldNotShow(int errors) {
    std::string text;
    char chunk[512];
    ssize_t n = 0;
    while ((n = read(errors, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(n));
    }
    return text.find("cannot open display") != std::string::npos;
}

bool Open(const std::string& title, const std::string& text, bool pulsating) {
    int ends[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};  // input, watch, errors
    for (auto& pair : ends) {
        if (pipe2(pair, O_CLOEXEC) != 0) {
            ClosePipes(ends);
            return false;
        }
    }
    fcntl(ends[2][0], F_SETFL, O_NONBLOCK);
    int(&input)[2] = ends[0];
    int(&watch)[2] = ends[1];
    // A window that ended must not end the run through SIGPIPE on the next update.
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argv = {
        "zenity",      "--progress",  "--title=" + title,     "--text=" + text,
        "--no-markup", "--width=460", "--cancel-label=Storno"};
    argv.push_back(pulsating ? "--pulsate" : "--percentage=0");
    std::vector<char*> pointers = ArgumentPointers(argv);
    // The layer's module hides zenity's OK, greyed until an end the program never waits for.
    std::vector<std::string> environment = ZenityEnvironment();
    std::vector<char*> variables = ArgumentPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, watch[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[2][1], STDERR_FILENO);
    // Its own process group: Ctrl-C on a terminal reaches the program, which closes it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int failed =
        posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        ClosePipes(ends);
        return false;
    }
    close(input[0]);
    close(watch[1]);
    close(ends[2][1]);
    window = Window{pid, input[1], watch[0], ends[2][0], pulsating};
    return true;
}

// zenity reads "\\n" in its texts as a line break; the text holds no backslash of its own.
std::string TwoLines(const std::string& text) {
    ProgressLines lines = SplitProgressText(text);
    return lines.first + "\\n" + lines.second;
}

void Send(const std::string& line) {
    if (window.input >= 0 && !WriteAll(window.input, line.data(), line.size())) {
        close(window.input);  // it has ended; the watch tells how
        window.input = -1;
    }
}

}  // namespace

void ShowProgressWindow(const std::string& title, const std::string& text, int percent) {
    bool pulsating = percent < 0;
    if (window.pid > 0 && window.pulsating != pulsating) {
        CloseProgressWindow();
    }
    std::string shown = TwoLines(text);
    if (window.pid < 0 && (endedByItself || !Open(title, shown, pulsating))) {
        return;
    }
    std::string update = "#" + shown + "\n";
    if (!pulsating) {
        update = std::to_string(percent > 100 ? 100 : percent) + "\n" + update;
    }
    Send(update);
}

void CloseProgressWindow() {
    if (window.pid < 0) {
        return;
    }
    kill(window.pid, SIGTERM);
    while (waitpid(window.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Forget();
}

int ProgressWindowWatch() {
    return window.watch;
}

bool ProgressWindowCancelled() {
    if (window.pid < 0) {
        return false;
    }
    // Its output closes as it exits: give it a moment to be gone.
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 100; ++tries) {
        ended = waitpid(window.pid, &status, WNOHANG);
        if (ended != 0 && !(ended < 0 && errno == EINTR)) {
            break;
        }
        usleep(10 * 1000);
    }
    if (ended == 0) {
        // It closed its output but goes on: nothing more to learn from watching it.
        close(window.watch);
        window.watch = -1;
        return false;
    }
    bool cancelled =
        ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 1 && !CouldNotShow(window.errors);
    Forget();
    endedByItself = !cancelled;
    return cancelled;
}
