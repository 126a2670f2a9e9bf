/*
 * Loops write over the bytes still to go until all are out, and starts the same write again after
 * EINTR.
 */
#include "write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const void* data, size_t size, size_t* written) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool whole = true;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing also ends the loop, so it cannot spin, and `done` still
        // reports the partial count.
        if (n <= 0) {
            whole = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    return whole;
}
