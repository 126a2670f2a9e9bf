/*
 * Starts the processes under test, either by exec of an argv or by running a callable in a fork,
 * and reaps them with wait4 to get their exit status and peak memory. Each child first asks to be
 * killed when its parent dies, then optionally keeps to one processor. StartChild also rewires the
 * standard streams, environment and folder before execvp. Each started pid is meant for one
 * AwaitChild call, which bounds the wait by polling a pidfd.
 */
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

void Redirect(int from, int to, int flags) {
    // A negative descriptor stands for /dev/null, opened with `flags` so that standard input reads
    // and the two outputs write.
    int fd = from >= 0 ? from : open("/dev/null", flags);
    // dup2 onto itself is skipped when the spec already passes the target descriptor.
    if (fd != to) {
        dup2(fd, to);
    }
}

void KeepToCpu(int cpu) {
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
}

// A benchmark stopped from outside (a test's time limit) leaves nothing running behind it.
void OutliveNoParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

}  // namespace

pid_t StartChild(const ChildSpec& child) {
    // The argv array is built before fork, so the child only points into strings it has a copy of;
    // the trailing nullptr ends the list execvp expects.
    std::vector<char*> argv;
    for (const std::string& argument : child.argv) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        OutliveNoParent();
        KeepToCpu(child.cpu);
        Redirect(child.input, STDIN_FILENO, O_RDONLY);
        Redirect(child.output, STDOUT_FILENO, O_WRONLY);
        Redirect(child.errors, STDERR_FILENO, O_WRONLY);
        for (const auto& [name, value] : child.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Exit codes follow the shell's convention: 126 when the folder cannot be entered, 127
        // when execvp fails, so AwaitChild reports them like any other exit.
        if (!child.directory.empty() && chdir(child.directory.c_str()) != 0) {
            _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

pid_t StartForked(const std::function<int()>& body, int cpu) {
    pid_t pid = fork();
    if (pid == 0) {
        OutliveNoParent();
        KeepToCpu(cpu);
        // _exit skips the atexit handlers and the stdio buffers the child inherited from the
        // parent.
        _exit(body());
    }
    return pid;
}

int DeviceCpu() {
    // With more than one processor online, the device side keeps to processor 0 and the program to
    // 1; otherwise both get -1 and the scheduler places them.
    return sysconf(_SC_NPROCESSORS_ONLN) > 1 ? 0 : -1;
}

int ProgramCpu() {
    return sysconf(_SC_NPROCESSORS_ONLN) > 1 ? 1 : -1;
}

ChildEnd AwaitChild(pid_t pid, int timeoutMs) {
    ChildEnd end;
    if (pid <= 0) {
        return end;
    }
    // A pidfd wakes us the moment the child ends, so the wait adds nothing to a timing.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // If pidfd_open fails, the poll is skipped and wait4 below blocks with no time limit.
    if (pidfd >= 0) {
        pollfd entry{pidfd, POLLIN, 0};
        int ready = poll(&entry, 1, timeoutMs);
        close(pidfd);
        // poll returns 0 only on timeout; the killed child is still reaped below, so its exitCode
        // reads 128 + 9 = 137.
        if (ready == 0) {
            end.timedOut = true;
            kill(pid, SIGKILL);
        }
    }
    int status = 0;
    rusage usage{};
    // Retried on EINTR; wait4 also fills rusage, whose ru_maxrss Linux gives in KiB.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    end.peakKiB = usage.ru_maxrss;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return end;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t at = 0;
    // `<=` lets an empty last field be tried: for PATH "a:" the second field starts at size(),
    // substr gives "", and the empty folder means ".".
    while (at <= folders.size()) {
        size_t colon = folders.find(':', at);
        std::string folder = folders.substr(at, colon == std::string::npos ? colon : colon - at);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) {
            break;
        }
        at = colon + 1;
    }
    return "";
}
