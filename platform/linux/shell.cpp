// Opening a folder in the desktop's file manager.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ui.h"

namespace {

// How long xdg-open may take to hand the folder over before it counts as started: some
// openers stay until the file manager closes.
constexpr int kHandOverMs = 5000;

// In the middle process: whether xdg-open ended well, or still runs when the time is up.
bool OpenerSucceeded(pid_t opener) {
    for (int waited = 0; waited < kHandOverMs; waited += 20) {
        int status = 0;
        pid_t ended = waitpid(opener, &status, WNOHANG);
        if (ended == opener) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0) {
            return false;
        }
        usleep(20 * 1000);
    }
    return true;
}

}  // namespace

// Detached through a double fork, so that the program never waits for the file manager nor
// leaves a zombie; the middle process tells how xdg-open ended. The path is one argument,
// never seen by a shell.
bool LaunchFolder(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        setsid();
        pid_t opener = fork();
        if (opener == 0) {
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(opener > 0 && OpenerSucceeded(opener) ? 0 : 1);
    }
    int status = 0;
    pid_t ended = -1;
    while (child > 0 && (ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
