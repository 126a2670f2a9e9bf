/*
 * Runs a program with standard input from /dev/null and collects its standard output and error
 * through pipes, then reports whether it started, its exit code and the text of both streams.
 * RunChild waits until the program ends. RunChildUntilSignal also catches SIGINT, SIGTERM and
 * SIGHUP for the length of the run: a caught signal wakes the collecting loop through a pipe, ends
 * the child, and is raised again once the previous actions are back. The stop pipe is made once
 * and kept for later runs.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The first signal caught during a run; later ones do not replace it.
volatile sig_atomic_t caught = 0;
// A pipe the handler writes to, so that a signal that comes just before the wait still wakes it.
int stopRead = -1;
int stopWrite = -1;

// Notes the signal, writes one byte to the stop pipe and restores errno, so the interrupted code
// sees its own error number.
void Catch(int signal) {
    int saved = errno;
    if (caught == 0) {
        caught = signal;
    }
    const char byte = 0;
    [[maybe_unused]] ssize_t written = write(stopWrite, &byte, 1);
    errno = saved;
}

// Drains both pipes together, so that a chatty standard error can never block the child. False
// when `stopFd` (if any) woke first: the child is then still running.
bool Collect(int outFd, int errFd, int stopFd, ChildResult& result) {
    pollfd entries[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    // Loops until both streams have ended. A stream whose read fails counts as ended.
    int open = 2;
    while (open > 0) {
        // Without a stop pipe only the first two entries are polled; -1 waits with no limit.
        if (poll(entries, stopFd < 0 ? 2 : 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (stopFd >= 0 && entries[2].revents != 0) {
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (entries[i].fd < 0 || entries[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            ssize_t n = read(entries[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(entries[i].fd);
                entries[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

void Reap(pid_t pid, ChildResult& result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves exitCode as it was.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
}

// Asks the child to end, and makes it end when it does not within two seconds.
void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    // 200 checks 10 ms apart make the two seconds. A child still there then gets SIGKILL and is
    // waited for, so it is reaped.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

ChildResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                int stopFd) {
    ChildResult result;
    int outPipe[2];
    int errPipe[2];
    if (argv.empty() || pipe2(outPipe, O_CLOEXEC) != 0) {
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> pointers = ArgumentPointers(argv);
    std::vector<char*> variables = ArgumentPointers(environment);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(),
                              environment.empty() ? environ : variables.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the write ends, so its read ends see end of stream once the
    // child's copies close.
    close(outPipe[1]);
    close(errPipe[1]);
    if (failed != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    result.started = true;
    // Only a run with a stop pipe can end here. The child is ended without Reap, so exitCode is
    // not set from it.
    if (!Collect(outPipe[0], errPipe[0], stopFd, result)) {
        EndChild(pid);
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    Reap(pid, result);
    // posix_spawnp reports a missing program through the child's exit code 127.
    result.started = result.exitCode != 127;
    return result;
}

}  // namespace

// The pointers borrow the strings' storage, so `strings` must outlive them. The closing null ends
// the list as posix_spawnp expects.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
    return Run(argv, environment, -1);
}

ChildResult RunChildUntilSignal(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment) {
    int ends[2];
    // The pipe is made on the first call and kept. O_NONBLOCK keeps the handler from blocking on a
    // full pipe and the drain below from waiting on an empty one.
    if (stopRead < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        stopRead = ends[0];
        stopWrite = ends[1];
    }
    // Without a stop pipe the run goes on with the signal actions left as they are.
    if (stopRead < 0) {
        return RunChild(argv, environment);
    }
    char drained[16];
    // Drops bytes left by a signal of an earlier run, so they cannot stop this run at once.
    while (read(stopRead, drained, sizeof drained) > 0) {
    }
    caught = 0;
    struct sigaction previous[3];
    bool replaced[3] = {};
    for (int i = 0; i < 3; ++i) {
        sigaction(kEndingSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) {
            continue;  // as under nohup: the person chose that this signal ends nothing
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = Catch;
        sigemptyset(&action.sa_mask);
        // Only actions actually replaced are put back after the run.
        replaced[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
    ChildResult result = Run(argv, environment, stopRead);
    for (int i = 0; i < 3; ++i) {
        if (replaced[i]) {
            sigaction(kEndingSignals[i], &previous[i], nullptr);
        }
    }
    if (caught != 0) {
        // A run cut short reports the signal and exitCode -1; any output already gathered stays in
        // the result.
        result.signal = caught;
        result.exitCode = -1;
        // Handed on: the run's own handler notes it, or the usual action ends the process.
        raise(caught);
    }
    return result;
}

// Looks in each PATH folder for an executable of that name: an empty entry stands for the current
// folder, so "a::b" tries a, then ".", then b. An unset PATH falls back to /usr/bin:/bin.
bool FoundInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}
