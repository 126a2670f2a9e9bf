// A serial port's COMMTIMEOUTS, and ReadFile and WriteFile on it within them, on poll; the
// contract they keep is docs/protocol.md's "The port handle" (nothing is flushed or discarded).
#include "port_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "clock.h"
#include "errors.h"
#include "interrupts.h"
#include "port_explanation.h"

namespace {

// Waits until the port has bytes or `ms` pass (-1: no limit). False on time-out or hang-up.
bool WaitReadable(int fd, int64_t ms) {
    for (;;) {
        short revents = 0;
        int ready = PollPort(fd, POLLIN, revents, ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (revents & POLLIN);
    }
}

// Waits until the port has bytes, or has hung up, or `ms` pass (-1: no limit). False on
// time-out only.
bool AnyEvent(int fd, int64_t ms) {
    for (;;) {
        short revents = 0;
        int ready = PollPort(fd, POLLIN, revents, ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready != 0;
    }
}

// Takes what is waiting, up to `room` bytes; -1 when the line is gone.
ssize_t TakeWaiting(int fd, BYTE* buffer, DWORD room) {
    for (;;) {
        ssize_t n = read(fd, buffer, room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return 0;
        }
        return n == 0 ? -1 : n;
    }
}

}  // namespace

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    HandleObject* port = ObjectOf(handle);
    if (port == nullptr || !port->isPort) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    *timeouts = port->timeouts;
    return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    HandleObject* port = ObjectOf(handle);
    if (port == nullptr || !port->isPort) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    port->timeouts = *timeouts;
    return TRUE;
}

// ReadFile on a port, as Win32 documents COMMTIMEOUTS (the three cases: docs/protocol.md, "The
// port handle").
BOOL ReadPort(HandleObject& port, BYTE* buffer, DWORD toRead, DWORD& read) {
    read = 0;
    if (toRead == 0) {
        return TRUE;
    }
    const COMMTIMEOUTS& t = port.timeouts;
    ssize_t n = 0;
    if (t.ReadIntervalTimeout == MAXDWORD &&
        (t.ReadTotalTimeoutMultiplier == 0 || t.ReadTotalTimeoutMultiplier == MAXDWORD)) {
        // Waiting comes first: when the program asks, the bytes are seldom there yet, and a
        // poll that finds them waiting returns at once. So a read costs two calls, not three.
        bool any =
            t.ReadTotalTimeoutMultiplier != MAXDWORD ||
            AnyEvent(port.fd,
                     t.ReadTotalTimeoutConstant == MAXDWORD ? -1 : t.ReadTotalTimeoutConstant);
        n = any ? TakeWaiting(port.fd, buffer, toRead) : 0;
        if (n < 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        read = static_cast<DWORD>(n);
        RememberPortRead(read);
        CountLineFaultRead(read);
        return TRUE;
    }
    uint64_t total =
        static_cast<uint64_t>(t.ReadTotalTimeoutMultiplier) * toRead + t.ReadTotalTimeoutConstant;
    int64_t start = MonotonicMs();
    int64_t lastByte = start;
    while (read < toRead) {
        int64_t wait = -1;
        if (total > 0) {
            wait = static_cast<int64_t>(total) - (MonotonicMs() - start);
            if (wait <= 0) {
                break;
            }
        }
        if (read > 0 && t.ReadIntervalTimeout > 0 && t.ReadIntervalTimeout != MAXDWORD) {
            int64_t gap = static_cast<int64_t>(t.ReadIntervalTimeout) - (MonotonicMs() - lastByte);
            if (gap <= 0) {
                break;
            }
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        if (!WaitReadable(port.fd, wait)) {
            pollfd entry{port.fd, POLLIN, 0};
            if (poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR))) {
                SetLastError(ERROR_GEN_FAILURE);
                return FALSE;
            }
            continue;
        }
        n = TakeWaiting(port.fd, buffer + read, toRead - read);
        if (n < 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        read += static_cast<DWORD>(n);
        lastByte = MonotonicMs();
    }
    RememberPortRead(read);
    CountLineFaultRead(read);
    return TRUE;
}

// Returns once the bytes are handed to the driver; write time-outs bound the wait for room.
BOOL WritePort(HandleObject& port, const BYTE* buffer, DWORD toWrite, DWORD& written) {
    written = 0;
    const COMMTIMEOUTS& t = port.timeouts;
    uint64_t total = static_cast<uint64_t>(t.WriteTotalTimeoutMultiplier) * toWrite +
                     t.WriteTotalTimeoutConstant;
    int64_t start = MonotonicMs();
    while (written < toWrite) {
        ssize_t n = write(port.fd, buffer + written, toWrite - written);
        if (n > 0) {
            written += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            return FailWithErrno();
        }
        int64_t wait = -1;
        if (total > 0) {
            wait = static_cast<int64_t>(total) - (MonotonicMs() - start);
            if (wait <= 0) {
                SetLastError(ERROR_TIMEOUT);
                return FALSE;
            }
        }
        short revents = 0;
        if (PollPort(port.fd, POLLOUT, revents, wait) < 0 && errno != EINTR) {
            return FailWithErrno();
        }
    }
    return TRUE;
}
