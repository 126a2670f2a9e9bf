/*
 * Finds a file installed alongside the program by reading /proc/self/exe, going up one folder from
 * the program's folder and appending the relative path; realpath then gives "" when that file does
 * not exist.
 */
#include "installed_files.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

std::string InstalledFile(const std::string& relative) {
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) {
        return "";
    }
    std::string program(exe, static_cast<size_t>(length));
    std::string path = program.substr(0, program.find_last_of('/')) + "/../" + relative;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}
