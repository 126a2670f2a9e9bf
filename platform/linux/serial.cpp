// Serial ports: names mapped to devices, exclusive opens, the DCB on termios2 (any rate, 76800
// included) and ReadFile with COMMTIMEOUTS on poll. Nothing here ever flushes or discards
// bytes: a pseudo-terminal would drop what the peer has not read yet.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adapter_latency.h"
#include "capture.h"
#include "clock.h"
#include "errors.h"
#include "handles.h"
#include "interrupts.h"
#include "line_speed.h"
#include "port_explanation.h"
#include "port_finder.h"
#include "profile.h"
#include "text_boundary.h"

namespace {

// ZEL_<name> wins, then "<name>=<path>" in [Ports], then COM1..COM9 as /dev/ttyS0..8.
PortDevice DeviceOf(const std::string& portName) {
    std::string variable = "ZEL_" + portName;
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path) {
        return {path, PortMapping::Environment};
    }
    if (auto path = ReadProfileValue("Ports", portName); path && !path->empty()) {
        return {*path, PortMapping::Settings};
    }
    if (portName.size() == 4 && portName[3] >= '1' && portName[3] <= '9') {
        return {"/dev/ttyS" + std::to_string(portName[3] - '1'), PortMapping::Default};
    }
    return {"", PortMapping::None};
}

int OpenDevice(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

uint64_t NowMs() {
    return static_cast<uint64_t>(MonotonicNs() / 1'000'000);
}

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

bool GetTermios(int fd, termios2& tio) {
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        FailWithErrno();
        return false;
    }
    return true;
}

}  // namespace

bool IsPortName(LPCSTR name) {
    return std::strlen(name) == 4 && std::strncmp(name, "COM", 3) == 0;
}

HANDLE OpenPortDevice(LPCSTR portName) {
    std::string name = Utf8FromAnsi(portName);
    PortDevice device = DeviceOf(name);
    int fd = OpenDevice(device.path);
    int err = errno;
    // A device that is not there: a person may pick one that is (ZEL_<name> is theirs to mend).
    if (fd < 0 && DeviceIsMissing(err) && device.mapping != PortMapping::Environment) {
        std::optional<std::string> chosen =
            ChooseSerialDevice(name, device.path, device.mapping == PortMapping::Settings);
        if (chosen) {
            device = {*chosen, PortMapping::Settings};
            fd = OpenDevice(device.path);
            err = errno;
        }
    }
    if (device.path.empty()) {
        ExplainRefusedPort(name, device, ENOENT);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        errno = err;
        FailWithErrno(device.path.c_str());
        ExplainRefusedPort(name, device, err);
        return INVALID_HANDLE_VALUE;
    }
    // TIOCEXCL keeps other users out; root passes it, so the lock keeps out other runs too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        ExplainRefusedPort(name, device, EWOULDBLOCK);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    ioctl(fd, TIOCEXCL);
    RequestLowLatency(fd);
    auto* port = new HandleObject;
    port->fd = fd;
    port->isPort = true;
    port->ttyName = TtyNameOf(device.path);
    CaptureOpen(device.path);
    RememberOpenedPort(name, device);
    WatchInterrupts();
    SetLastError(ERROR_SUCCESS);
    return port;
}

BOOL GetCommState(HANDLE handle, DCB* dcb) {
    HandleObject* port = ObjectOf(handle);
    termios2 tio;
    if (port == nullptr || !port->isPort || !GetTermios(port->fd, tio)) {
        return FALSE;
    }
    std::memset(dcb, 0, sizeof *dcb);
    dcb->DCBlength = sizeof *dcb;
    dcb->BaudRate = tio.c_ospeed;
    dcb->fBinary = 1;
    dcb->fParity = (tio.c_iflag & INPCK) ? 1 : 0;
    dcb->fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    dcb->fRtsControl = (tio.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb->fDtrControl = 1;
    dcb->XonLim = 2048;
    dcb->XoffLim = 512;
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            dcb->ByteSize = 5;
            break;
        case CS6:
            dcb->ByteSize = 6;
            break;
        case CS7:
            dcb->ByteSize = 7;
            break;
        default:
            dcb->ByteSize = 8;
            break;
    }
    dcb->Parity = !(tio.c_cflag & PARENB)  ? NOPARITY
                  : (tio.c_cflag & PARODD) ? ODDPARITY
                                           : EVENPARITY;
    dcb->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    dcb->XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb->XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    dcb->EofChar = static_cast<char>(tio.c_cc[VEOF]);
    return TRUE;
}

BOOL SetCommState(HANDLE handle, DCB* dcb) {
    HandleObject* port = ObjectOf(handle);
    termios2 tio;
    if (port == nullptr || !port->isPort || !GetTermios(port->fd, tio)) {
        return FALSE;
    }
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dcb->BaudRate == 0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > EVENPARITY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Raw: bytes pass unchanged, no echo, no line editing, no software flow control.
    tio.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= kSizes[dcb->ByteSize - 5] | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    if (dcb->Parity != NOPARITY) {
        tio.c_cflag |= PARENB | (dcb->Parity == ODDPARITY ? PARODD : 0);
        tio.c_iflag |= dcb->fParity ? INPCK : 0;
    }
    if (dcb->StopBits == TWOSTOPBITS) {
        tio.c_cflag |= CSTOPB;
    }
    if (dcb->fOutxCtsFlow) {
        tio.c_cflag |= CRTSCTS;
    }
    tio.c_ispeed = dcb->BaudRate;
    tio.c_ospeed = dcb->BaudRate;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (ioctl(port->fd, TCSETS2, &tio) != 0) {
        return FailWithErrno();
    }
    ExplainOffSpeed(port->fd, port->ttyName, dcb->BaudRate);
    CaptureBaudRate(dcb->BaudRate);
    AdviseOnLatency(*port, dcb->BaudRate);
    return TRUE;
}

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

// ReadFile on a port, as Win32 documents COMMTIMEOUTS:
// - interval MAXDWORD, multiplier and constant 0: what is waiting, at once;
// - interval and multiplier MAXDWORD, constant between: what is waiting, else the first
//   bytes to arrive within the constant;
// - otherwise until all bytes are in, the total (multiplier x count + constant) runs out, or
//   the interval passes between two bytes; 0 switches a limit off.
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
        return TRUE;
    }
    uint64_t total =
        static_cast<uint64_t>(t.ReadTotalTimeoutMultiplier) * toRead + t.ReadTotalTimeoutConstant;
    uint64_t start = NowMs();
    uint64_t lastByte = start;
    while (read < toRead) {
        int64_t wait = -1;
        if (total > 0) {
            wait = static_cast<int64_t>(total) - static_cast<int64_t>(NowMs() - start);
            if (wait <= 0) {
                break;
            }
        }
        if (read > 0 && t.ReadIntervalTimeout > 0 && t.ReadIntervalTimeout != MAXDWORD) {
            int64_t gap = static_cast<int64_t>(t.ReadIntervalTimeout) -
                          static_cast<int64_t>(NowMs() - lastByte);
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
        lastByte = NowMs();
    }
    RememberPortRead(read);
    return TRUE;
}

// Returns once the bytes are handed to the driver; write time-outs bound the wait for room.
BOOL WritePort(HandleObject& port, const BYTE* buffer, DWORD toWrite, DWORD& written) {
    written = 0;
    const COMMTIMEOUTS& t = port.timeouts;
    uint64_t total = static_cast<uint64_t>(t.WriteTotalTimeoutMultiplier) * toWrite +
                     t.WriteTotalTimeoutConstant;
    uint64_t start = NowMs();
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
            wait = static_cast<int64_t>(total) - static_cast<int64_t>(NowMs() - start);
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
