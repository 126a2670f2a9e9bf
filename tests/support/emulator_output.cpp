/*
 * Reads the emulator's output pipe: the first line under a poll timeout, then all the rest, and
 * picks out the last line.
 */
#include "emulator_output.h"

#include <poll.h>
#include <unistd.h>

std::string ReadLinePath(int fd, int waitMs) {
    std::string path;
    pollfd entry{fd, POLLIN, 0};
    char c = 0;
    while (poll(&entry, 1, waitMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
        path += c;
    }
    return path;
}

std::string ReadRest(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    // With no newline left, npos + 1 wraps to 0 and the whole text comes back.
    return text.substr(text.find_last_of('\n') + 1);
}
