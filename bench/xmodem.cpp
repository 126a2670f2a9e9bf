#include "xmodem.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "child.h"
#include "transfer.h"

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
    int64_t giveUp = NowNs() + 100'000'000;
    while (NowNs() < giveUp) {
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
            relay.firstBlockNs = NowNs();
        }
        relay.ended = relay.ended || (n == 1 && chunk[0] == kEnd);
    } else {
        for (ssize_t i = 0; i < n; ++i) {
            relay.naks += chunk[i] == kNak ? 1 : 0;
        }
    }
    bool passed = write(to, chunk, static_cast<size_t>(n)) == n;
    if (!fromSender && !relay.ended) {
        relay.lastAnswerNs = NowNs();
    }
    return passed;
}

}  // namespace

XmodemResult RunXmodem(const std::string& directory, const std::string& file) {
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
    int64_t started = NowNs();
    ChildSpec receiver{
        {rx, "-c", "-q", received}, {}, directory, receiving.slave, receiving.slave, -1};
    ChildSpec sender{{sx, "-q", file}, {}, directory, sending.slave, sending.slave, -1};
    pid_t receiverPid = StartChild(receiver);
    pid_t senderPid = StartChild(sender);
    close(receiving.slave);
    close(sending.slave);
    // Until both programs have closed their ends, which the masters see as a hang-up.
    Relay relay;
    relay.receiver = receiverPid;
    pollfd entries[2] = {{sending.master, POLLIN, 0}, {receiving.master, POLLIN, 0}};
    while (entries[0].fd >= 0 || entries[1].fd >= 0) {
        // Unpaced, a pause of seconds means the exchange is stuck: give up on it.
        if (poll(entries, 2, 5'000) <= 0) {
            break;
        }
        if (entries[0].revents != 0 && !Pass(relay, sending.master, receiving.master, true)) {
            entries[0].fd = -1;
        }
        if (entries[1].revents != 0 && !Pass(relay, receiving.master, sending.master, false)) {
            entries[1].fd = -1;
        }
    }
    ChildEnd senderEnd = AwaitChild(senderPid, 5'000);
    ChildEnd receiverEnd = AwaitChild(receiverPid, 5'000);
    result.wallNs = NowNs() - started;
    close(sending.master);
    close(receiving.master);
    result.naks = relay.naks;
    result.dataSpanNs = relay.lastAnswerNs - relay.firstBlockNs;
    if (senderEnd.exitCode != 0 || receiverEnd.exitCode != 0) {
        result.problem = "sx or rx failed";
    } else if (ReadBytes(directory + "/" + received) != ReadBytes(directory + "/" + file)) {
        result.problem = "rx received something else";
    } else {
        result.ok = true;
    }
    return result;
}
