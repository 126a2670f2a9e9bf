#include "xmodem.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "byte_files.h"
#include "child.h"
#include "clock.h"

namespace {

constexpr uint8_t kBlockStart = 0x01;  // SOH: a 128-byte block follows
constexpr uint8_t kEnd = 0x04;         // EOT
constexpr uint8_t kNak = 0x15;

struct Pty {
    int master = -1;
    int slave = -1;
};

bool OpenPty(Pty& pty) {
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        return false;
    }
    pty.slave = open(ptsname(pty.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio;
    if (pty.slave < 0 || tcgetattr(pty.slave, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    cfsetspeed(&tio, B57600);
    return tcsetattr(pty.slave, TCSANOW, &tio) == 0;
}

// The relay between the two masters, and what it saw go over.
struct Relay {
    pid_t receiver = -1;
    unsigned naks = 0;
    int64_t firstBlockNs = 0;  // the first block on its way to rx
    int64_t lastAnswerNs = 0;  // rx's answer to the last block, before the sender's EOT
    bool ended = false;        // the sender's EOT has come
};

// rx empties its input right after it answers a block (TCIFLUSH), and a block that came
// back before that is thrown away: rx then waits seconds for it. On a real line the next
// block is still on its way then; here the relay holds it back until rx waits in read().
void AwaitReading(pid_t receiver) {
    std::string path = "/proc/" + std::to_string(receiver) + "/syscall";
    std::string reading = std::to_string(SYS_read) + " ";
    int64_t giveUp = MonotonicNs() + 100'000'000;
    while (MonotonicNs() < giveUp) {
        char state[64] = {0};
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n = fd >= 0 ? read(fd, state, sizeof state - 1) : -1;
        if (fd >= 0) {
            close(fd);
        }
        if (n <= 0 || std::strncmp(state, reading.c_str(), reading.size()) == 0) {
            return;
        }
    }
}

// Moves what one side wrote to the other; false once that side has hung up.
bool Pass(Relay& relay, int from, int to, bool fromSender) {
    uint8_t chunk[4096];
    ssize_t n = read(from, chunk, sizeof chunk);
    if (n <= 0) {
        return false;
    }
    if (fromSender) {
        AwaitReading(relay.receiver);
        if (relay.firstBlockNs == 0 && chunk[0] == kBlockStart) {
            relay.firstBlockNs = MonotonicNs();
        }
        relay.ended = relay.ended || (n == 1 && chunk[0] == kEnd);
    } else {
        for (ssize_t i = 0; i < n; ++i) {
            relay.naks += chunk[i] == kNak ? 1 : 0;
        }
    }
    bool passed = write(to, chunk, static_cast<size_t>(n)) == n;
    if (!fromSender && !relay.ended) {
        relay.lastAnswerNs = MonotonicNs();
    }
    return passed;
}

}  // namespace

XmodemResult RunXmodem(const std::string& directory, const std::string& file, int deadlineMs) {
    XmodemResult result;
    std::string sx = FindOnPath("sx");
    std::string rx = FindOnPath("rx");
    if (sx.empty() || rx.empty()) {
        result.missing = true;
        result.problem = "lrzsz is not installed";
        return result;
    }
    Pty sending;
    Pty receiving;
    if (!OpenPty(sending) || !OpenPty(receiving)) {
        result.problem = "no pseudo-terminal";
        return result;
    }
    std::string received = file + ".xmodem";
    unlink((directory + "/" + received).c_str());  // rx keeps an existing file
    int64_t started = MonotonicNs();
    ChildSpec receiver{{rx, "-c", "-q", received},
                       {},
                       directory,
                       receiving.slave,
                       receiving.slave,
                       -1,
                       DeviceCpu()};
    ChildSpec sender{{sx, "-q", file}, {}, directory,   sending.slave,
                     sending.slave,    -1, ProgramCpu()};
    pid_t receiverPid = StartChild(receiver);
    pid_t senderPid = StartChild(sender);
    // The slaves stay open here too: a master whose slave has closed may lose the last bytes
    // written to it (rx's answer to the end, just before it exits). The children's ends are
    // watched through pidfds instead.
    int receiverEnd = static_cast<int>(syscall(SYS_pidfd_open, receiverPid, 0));
    int senderEnd = static_cast<int>(syscall(SYS_pidfd_open, senderPid, 0));
    Relay relay;
    relay.receiver = receiverPid;
    pollfd entries[4] = {{sending.master, POLLIN, 0},
                         {receiving.master, POLLIN, 0},
                         {senderEnd, POLLIN, 0},
                         {receiverEnd, POLLIN, 0}};
    int64_t deadline = started + deadlineMs * 1'000'000LL;
    bool stalled = false;
    bool senderStopped = false;
    while (entries[2].fd >= 0 || entries[3].fd >= 0) {
        // rx empties its line's output as it exits, and on a pseudo-terminal that may throw
        // away its answer to the sender's EOT before the relay has it: the sender, left
        // waiting for it, is stopped once rx is done.
        if (entries[3].fd < 0 && !senderStopped) {
            deadline = std::min<int64_t>(deadline, MonotonicNs() + 200'000'000);
        }
        int64_t left = (deadline - MonotonicNs()) / 1'000'000;
        if (left <= 0 || poll(entries, 4, static_cast<int>(left)) <= 0) {
            senderStopped = entries[3].fd < 0;
            stalled = !senderStopped;
            kill(senderPid, SIGKILL);
            if (stalled) {
                kill(receiverPid, SIGKILL);
            }
            break;
        }
        if (entries[0].revents != 0 && !Pass(relay, sending.master, receiving.master, true)) {
            entries[0].fd = -1;
        }
        if (entries[1].revents != 0 && !Pass(relay, receiving.master, sending.master, false)) {
            entries[1].fd = -1;
        }
        for (int i = 2; i < 4; ++i) {
            if (entries[i].revents != 0) {
                close(entries[i].fd);
                entries[i].fd = -1;
            }
        }
    }
    for (int i = 2; i < 4; ++i) {
        if (entries[i].fd >= 0) {
            close(entries[i].fd);
        }
    }
    ChildEnd sent = AwaitChild(senderPid, 5'000);
    ChildEnd took = AwaitChild(receiverPid, 5'000);
    result.wallNs = MonotonicNs() - started;
    for (int fd : {sending.master, sending.slave, receiving.master, receiving.slave}) {
        close(fd);
    }
    result.naks = relay.naks;
    result.dataSpanNs = relay.lastAnswerNs - relay.firstBlockNs;
    if (stalled) {
        result.problem = "sx and rx stalled";
    } else if ((!senderStopped && sent.exitCode != 0) || took.exitCode != 0) {
        result.problem = "sx or rx failed";
    } else if (ReadFileBytes(directory + "/" + received) != ReadFileBytes(directory + "/" + file)) {
        result.problem = "rx received something else";
    } else {
        result.ok = true;
    }
    return result;
}
