#include "transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

void AppendTranscript(const nlohmann::ordered_json& entry) {
    const char* path = std::getenv("ZEL_TRANSCRIPT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::string line =
        entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    // One write per line, so that lines of concurrent writers never interleave.
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}
