#include "pty_line.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "clock.h"
#include "usb_adapter.h"
#include "write_all.h"

namespace {

// Reads wait in the read itself, not in a poll before it: a poll per read would put the
// emulator's own cost on every exchange the benchmark times. A tick every 50 ms breaks a
// waiting read off (the handler is not restarting), so that the time-outs hold within a tick.
constexpr suseconds_t kTickUs = 50'000;

void Tick(int) {}

void StartTicking() {
    struct sigaction action {};
    action.sa_handler = Tick;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval every{{0, kTickUs}, {0, kTickUs}};
    setitimer(ITIMER_REAL, &every, nullptr);
}

void StopTicking() {
    itimerval never{};
    setitimer(ITIMER_REAL, &never, nullptr);
}

// When a wait of `timeoutMs` begun now runs out; never for a negative one.
int64_t DeadlineNs(int timeoutMs) {
    return timeoutMs < 0 ? INT64_MAX : MonotonicNs() + int64_t{timeoutMs} * 1'000'000;
}

void MakeRaw(int fd) {
    termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        return;
    }
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB)) | CS8;
    ioctl(fd, TCSETS2, &tio);
}

// The program's byte has come: the line is set up, so its speed can be read, and the held
// slave can go, so that a hang-up means the program closed the port.
void NoteProgram(PtyLine& line) {
    if (line.programSeen) {
        return;
    }
    line.programSeen = true;
    termios2 tio;
    if (ioctl(line.slaveHold, TCGETS2, &tio) == 0) {
        line.baudRate = tio.c_ospeed;
    }
    close(line.slaveHold);
    line.slaveHold = -1;
}

// `count` bytes of the program's have just been read: when they started on the line. Paced,
// they follow the program's earlier bytes back to back and are through only 10 bit times
// each later (receiveFreeNs); unpaced, they are there as they are read.
int64_t Arrive(PtyLine& line, size_t count) {
    int64_t now = MonotonicNs();
    int64_t byteNs = ByteNs(line);
    if (byteNs == 0) {
        return now;
    }
    int64_t start = std::max(now, line.receiveFreeNs);
    line.receiveFreeNs = start + static_cast<int64_t>(count) * byteNs;
    return start;
}

// Wakes at `ns`, which may be long past. `exact`: the last stretch is spun, since a sleep
// may end a good deal later than asked (often by more than a byte time in a virtual machine),
// and that would land on the very times measured.
void SleepUntilNs(int64_t ns, bool exact) {
    constexpr int64_t kSpinNs = 250'000;
    int64_t wake = exact ? ns - kSpinNs : ns;
    if (wake > MonotonicNs()) {
        timespec until{static_cast<time_t>(wake / 1'000'000'000),
                       static_cast<long>(wake % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
    while (exact && MonotonicNs() < ns) {
    }
}

// Paced: the bytes read are the program's only once they are through the line.
void AwaitReceived(const PtyLine& line) {
    if (ByteNs(line) > 0) {
        SleepUntilNs(line.receiveFreeNs, true);
    }
}

}  // namespace

bool OpenPtyLine(PtyLine& line, const std::string& linkPath) {
    line.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
        return false;
    }
    line.slavePath = ptsname(line.master);
    if (line.pace) {
        // The default slack of 50 us would put that much on many a paced byte.
        prctl(PR_SET_TIMERSLACK, 1UL);
    }
    line.slaveHold = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.slaveHold < 0) {
        return false;
    }
    MakeRaw(line.slaveHold);
    if (line.adapterLatencyMs > 0) {
        line.adapter = StartUsbAdapter(line.master, line.adapterLatencyMs);
    }
    StartTicking();
    if (!linkPath.empty()) {
        unlink(linkPath.c_str());
        if (symlink(line.slavePath.c_str(), linkPath.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

void ClosePtyLine(PtyLine& line, const std::string& linkPath) {
    StopTicking();
    StopUsbAdapter(line.adapter);
    line.adapter = nullptr;
    if (!linkPath.empty()) {
        unlink(linkPath.c_str());
    }
    if (line.slaveHold >= 0) {
        close(line.slaveHold);
    }
    close(line.master);
}

int64_t ByteNs(const PtyLine& line) {
    return (line.pace && line.baudRate > 0) ? 10'000'000'000LL / line.baudRate : 0;
}

int ReadLineByte(PtyLine& line, int timeoutMs) {
    int64_t deadline = DeadlineNs(timeoutMs);
    for (;;) {
        uint8_t byte;
        ssize_t n = read(line.master, &byte, 1);
        if (n == 1) {
            NoteProgram(line);
            line.firstStartNs = Arrive(line, 1);
            AwaitReceived(line);
            return byte;
        }
        if (n < 0 && errno == EINTR) {
            if (MonotonicNs() >= deadline) {
                return kTimedOut;
            }
            continue;
        }
        return kHungUp;
    }
}

bool WriteLineBytes(PtyLine& line, const uint8_t* data, size_t size) {
    int64_t byteNs = ByteNs(line);
    // Paced: each byte goes to the program once its 10 bit times on the line are over, the
    // bytes of one write back to back.
    int64_t due = std::max(MonotonicNs(), line.sendFreeNs);
    while (size > 0) {
        size_t chunk = size;
        if (byteNs > 0) {
            chunk = 1;
            due += byteNs;
            // A late byte within a write is caught up by the next; the last one must be on time.
            SleepUntilNs(due, size == 1);
        }
        // Through the adapter, the bytes reach it now and the program only as it passes them.
        bool passed = line.adapter != nullptr ? PassToAdapter(*line.adapter, data, chunk)
                                              : WriteAll(line.master, data, chunk);
        if (!passed) {
            return false;
        }
        data += chunk;
        size -= chunk;
    }
    line.sendFreeNs = byteNs > 0 ? due : 0;
    line.lastSentNs = byteNs > 0 ? due : MonotonicNs();
    return true;
}

bool AwaitLineSpeed(const PtyLine& line, uint32_t baud, int timeoutMs) {
    int64_t deadline = DeadlineNs(timeoutMs);
    termios2 tio;
    while (ioctl(line.slaveHold, TCGETS2, &tio) == 0 && tio.c_ospeed != baud) {
        if (MonotonicNs() >= deadline) {
            return false;
        }
        SleepMs(10);
    }
    return true;
}

void SleepMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

long ReadLineBytes(PtyLine& line, uint8_t* data, size_t size, int timeoutMs) {
    int64_t deadline = DeadlineNs(timeoutMs);
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(line.master, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            if (MonotonicNs() >= deadline) {
                return kTimedOut;
            }
            continue;
        }
        if (n <= 0) {
            return kHungUp;
        }
        NoteProgram(line);
        int64_t start = Arrive(line, static_cast<size_t>(n));
        if (done == 0) {
            line.firstStartNs = start;
        }
        done += static_cast<size_t>(n);
        deadline = DeadlineNs(timeoutMs);
    }
    AwaitReceived(line);
    return static_cast<long>(size);
}
