// Opening a folder in the desktop's file manager.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ui.h"

// Detached through a double fork, so the program neither waits for the file manager nor
// leaves a zombie; the path is one argument, never seen by a shell.
void LaunchFolder(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
}
