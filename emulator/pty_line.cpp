#include "pty_line.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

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

}  // namespace

bool OpenPtyLine(PtyLine& line, const std::string& linkPath) {
    line.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
        return false;
    }
    line.slavePath = ptsname(line.master);
    line.slaveHold = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.slaveHold < 0) {
        return false;
    }
    MakeRaw(line.slaveHold);
    if (!linkPath.empty()) {
        unlink(linkPath.c_str());
        if (symlink(line.slavePath.c_str(), linkPath.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

void ClosePtyLine(PtyLine& line, const std::string& linkPath) {
    if (!linkPath.empty()) {
        unlink(linkPath.c_str());
    }
    if (line.slaveHold >= 0) {
        close(line.slaveHold);
    }
    close(line.master);
}

int ReadLineByte(PtyLine& line, int timeoutMs) {
    pollfd entry{line.master, POLLIN, 0};
    for (;;) {
        int ready = poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return kTimedOut;
        }
        uint8_t byte;
        ssize_t n = read(line.master, &byte, 1);
        if (n == 1) {
            NoteProgram(line);
            return byte;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return kHungUp;
    }
}

bool WriteLineBytes(PtyLine& line, const uint8_t* data, size_t size) {
    // Paced: one byte per 10 bit times (8N1), as a real line would deliver them.
    long byteNs = (line.pace && line.baudRate > 0) ? 10'000'000'000L / line.baudRate : 0;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (size > 0) {
        size_t chunk = byteNs > 0 ? 1 : size;
        ssize_t n = write(line.master, data, chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        if (byteNs > 0) {
            next.tv_nsec += byteNs;
            while (next.tv_nsec >= 1'000'000'000L) {
                next.tv_nsec -= 1'000'000'000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    }
    return true;
}

void SleepMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
}

long ReadLineBytes(PtyLine& line, uint8_t* data, size_t size, int timeoutMs) {
    pollfd entry{line.master, POLLIN, 0};
    size_t done = 0;
    while (done < size) {
        int ready = poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return kTimedOut;
        }
        ssize_t n = read(line.master, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return kHungUp;
        }
        NoteProgram(line);
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(size);
}
