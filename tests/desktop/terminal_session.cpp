/*
 * Runs a program on a new pseudo-terminal made by forkpty, gathers what it writes into the
 * session's output, sends it keystrokes and reaps it. ReadMore is the only reader, and both
 * waiting functions call it in a loop with the time that is left, so output builds up only while a
 * caller waits. The expected order is StartInTerminal, then any mix of WaitForOutput and TypeKeys,
 * then FinishTerminal, which closes the master and sets it to -1.
 */
#include "terminal_session.h"

#include <grp.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Takes what the program wrote within `waitMs`; false when the terminal is gone.
bool ReadMore(TerminalSession& session, int waitMs) {
    // A poll timeout (0) or error (-1) counts as "still there" with nothing read; only a read of 0
    // bytes or an error reports the terminal gone.
    pollfd entry{session.master, POLLIN, 0};
    if (poll(&entry, 1, waitMs) <= 0) {
        return true;
    }
    char chunk[4096];
    ssize_t n = read(session.master, chunk, sizeof chunk);
    if (n <= 0) {
        return false;
    }
    session.output.append(chunk, static_cast<size_t>(n));
    return true;
}

}  // namespace

TerminalSession StartInTerminal(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& environment,
                                const std::string& dir, uid_t user) {
    TerminalSession session;
    // The terminal starts at 40 rows by 120 columns, which fixes where a program's wrapped text
    // breaks unless it is resized later.
    winsize size{40, 120, 0, 0};
    session.pid = forkpty(&session.master, nullptr, nullptr, &size);
    // Only the child takes this branch, so the environment changes and chdir never touch the test
    // process.
    if (session.pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("TERM", "xterm", 1);
        for (const auto& [key, value] : environment) {
            setenv(key.c_str(), value.c_str(), 1);
        }
        // Supplementary groups, then the gid, then the uid are dropped in that order: once setuid
        // leaves root, the groups could no longer be changed. The uid value is also used as the
        // gid. Exit code 126 marks a failed setup and 127 a failed exec.
        if (chdir(dir.c_str()) != 0 ||
            (user != 0 && geteuid() == 0 &&
             (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))) {
            _exit(126);
        }
        std::vector<char*> pointers;
        for (const std::string& argument : argv) {
            // execvp takes char* const*, hence the const_cast; the strings stay alive because argv
            // outlives the exec.
            pointers.push_back(const_cast<char*>(argument.c_str()));
        }
        pointers.push_back(nullptr);
        // execvp searches the child's PATH, as set from `environment`, when argv[0] has no slash.
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    return session;
}

bool WaitForOutput(TerminalSession& session, const std::string& text, int waitMs, size_t from) {
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    auto found = [&] {
        return session.output.size() >= from &&
               session.output.find(text, from) != std::string::npos;
    };
    while (!found()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // When time is up or the terminal has closed, the text is checked once more against what
        // was read, so a match in the last chunk still counts.
        if (left.count() <= 0 || !ReadMore(session, static_cast<int>(left.count()))) {
            return found();
        }
    }
    return true;
}

void TypeKeys(TerminalSession& session, const std::string& keys) {
    ssize_t written = write(session.master, keys.data(), keys.size());
    (void)written;
}

int FinishTerminal(TerminalSession& session, int waitMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    int status = 0;
    pid_t done = 0;
    // Output is drained 20 ms at a time while waiting, so the program is not blocked on a full
    // terminal buffer before it can exit.
    while ((done = waitpid(session.pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        ReadMore(session, 20);
    }
    if (done == 0) {
        kill(session.pid, SIGKILL);
        waitpid(session.pid, &status, 0);
    }
    // After the exit, whatever is still buffered is read until nothing is left or the output
    // reaches 16 MiB (1 << 24 bytes).
    while (ReadMore(session, 0) && session.output.size() < (1u << 24)) {
        pollfd entry{session.master, POLLIN, 0};
        if (poll(&entry, 1, 0) <= 0) {
            break;
        }
    }
    close(session.master);
    session.master = -1;
    // A program that was killed or ended by a signal, and so did not exit normally, gives -1.
    return done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
