/*
 * Builds a fake serial line from a Unix socket pair. The program's end becomes a non-blocking port
 * handle. A device thread on the other end sends the preset pieces and collects whatever the
 * program writes. That thread stops only when the program's end is closed, so the port must be
 * closed before or inside CloseFakeLine, which joins it. The file also provides the aborting
 * check, a scratch folder removed at exit, and the fuzzer's start-up settings.
 */
#include "fake_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "handles.h"

namespace {

// Says the pieces in order while reading whatever the program writes, until the program's
// end is closed.
void PlayDevice(FakeLine* line) {
    size_t piece = 0;
    size_t offset = 0;
    bool saidAll = line->said.empty();
    if (saidAll) {
        // With nothing to say, the write side is shut at once, so the program's first read already
        // finds the line gone.
        shutdown(line->deviceFd, SHUT_WR);
    }
    for (;;) {
        // POLLOUT is asked only while pieces remain; a writable socket would otherwise wake poll
        // at once forever.
        pollfd entry{line->deviceFd, static_cast<short>(POLLIN | (saidAll ? 0 : POLLOUT)), 0};
        if (poll(&entry, 1, -1) < 0) {
            continue;
        }
        if (entry.revents & (POLLIN | POLLHUP)) {
            char chunk[4096];
            ssize_t n = read(line->deviceFd, chunk, sizeof chunk);
            // A program that closes with unread pieces resets the line once; what it wrote
            // before is still there to read after that.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR && errno != ECONNRESET)) {
                return;
            }
            if (n > 0) {
                line->heard.append(chunk, static_cast<size_t>(n));
            }
        }
        if (!saidAll && (entry.revents & POLLOUT)) {
            const std::string& text = line->said[piece];
            // A full buffer returns instead of blocking, so reading goes on; a failed send leaves
            // `offset` as it is and is tried again.
            ssize_t n = send(line->deviceFd, text.data() + offset, text.size() - offset,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                offset += static_cast<size_t>(n);
            }
            // An empty piece sends zero bytes and matches its size at once, so on a Records line
            // it goes out as an empty record.
            if (offset == text.size()) {
                offset = 0;
                if (++piece == line->said.size()) {
                    saidAll = true;
                    shutdown(line->deviceFd, SHUT_WR);
                }
            }
        }
    }
}

}  // namespace

void OpenFakeLine(FakeLine& line, LineKind kind, std::vector<std::string> said,
                  const COMMTIMEOUTS& timeouts) {
    int fds[2];
    // SOCK_SEQPACKET keeps each piece a record of its own, so a read gets at most one; SOCK_STREAM
    // runs them together.
    int type = kind == LineKind::Records ? SOCK_SEQPACKET : SOCK_STREAM;
    if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds) != 0) {
        FuzzFailure("no socket pair");
    }
    // The layer's port reads expect a descriptor that never blocks.
    int programFd = fds[0];
    if (fcntl(programFd, F_SETFL, O_NONBLOCK) != 0) {
        FuzzFailure("no non-blocking line");
    }
    auto* port = new HandleObject;
    port->fd = programFd;
    port->isPort = true;
    port->timeouts = timeouts;
    line.port = port;
    line.deviceFd = fds[1];
    line.said = std::move(said);
    line.heard.clear();
    // The thread holds `&line`, so `line` must stay where it is until CloseFakeLine joins the
    // thread.
    line.device = std::thread(PlayDevice, &line);
}

void CloseFakeLine(FakeLine& line, bool closePort) {
    if (closePort) {
        CloseHandle(line.port);
    }
    line.port = INVALID_HANDLE_VALUE;
    line.device.join();
    close(line.deviceFd);
    line.deviceFd = -1;
}

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

const std::string& ScratchFolder() {
    // Never destroyed, so that the clean-up at exit still has it.
    static const std::string& folder = *[] {
        auto* pattern =
            new std::string((std::filesystem::temp_directory_path() / "zelfuzz-XXXXXX").string());
        if (mkdtemp(pattern->data()) == nullptr) {
            FuzzFailure("no scratch folder");
        }
        // Registered once, after the folder exists; the handler's call finds the static already
        // set.
        std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
        return pattern;
    }();
    return folder;
}

void EmptyScratchFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder())) {
        std::filesystem::remove_all(entry.path());
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZEL_UI", "script", 1);
    unsetenv("ZEL_TRANSCRIPT");
    unsetenv("ZEL_CAPTURE");
    unsetenv("ZEL_ANSWERS");
    // A write to a closed end then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    return 0;
}
