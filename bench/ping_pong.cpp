/*
 * Times the protocol's exchange with nothing else in the way, and also runs the same bytes as a
 * bare program on a real port. RunPingPong maps an ExchangeTime array that survives fork and opens
 * a pseudo-terminal pair. It then forks DeviceLoop on the master and ProgramLoop on the raw slave,
 * each on its own CPU. The device writes each exchange's times into the shared array, and the
 * parent reads the array once both children have ended. RunBareProgram opens the port that
 * ZEL_COM1 names and moves one file with ReceiveBare or SendBare, with no time-outs.
 */
#include "ping_pong.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "child.h"
#include "clock.h"
#include "wire_elements.h"
#include "write_all.h"

namespace {

// Raw, at the programs' speed (which a paced zelsim keeps to).
void MakeRaw(int fd) {
    termios tio;
    // A descriptor whose attributes cannot be read is left as it is, and nothing is reported to
    // the caller.
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetspeed(&tio, B57600);
        tcsetattr(fd, TCSANOW, &tio);
    }
}

// Blocking reads until `size` bytes are in; the time the first of them came to `first`.
bool ReadAll(int fd, uint8_t* data, size_t size, int64_t* first = nullptr) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        // A read cut short by a signal is tried again without counting.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the other side has closed. A partial frame stays in `data`, but the caller
        // only sees false.
        if (n <= 0) {
            return false;
        }
        // The stamp is taken when the first read returns, so it marks the arrival of the first
        // chunk rather than the first byte alone.
        if (done == 0 && first != nullptr) {
            *first = MonotonicNs();
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The device's side, timed as zelsim times it.
int DeviceLoop(int fd, Shape shape, size_t exchanges, ExchangeTime* times) {
    // Only the count byte is set, to a full block. The other bytes start at zero.
    uint8_t frame[kFrameSize] = {kBlockSize};
    uint8_t byte = 0;
    for (size_t i = 0; i < exchanges; ++i) {
        // `times` lies in the shared mapping, so the parent sees these values after the child
        // exits.
        ExchangeTime& time = times[i];
        if (shape == Shape::Receive) {
            if (!ReadAll(fd, &byte, 1)) {
                return 1;
            }
            time.start = MonotonicNs();
            if (!WriteAll(fd, frame, kFrameSize)) {
                return 1;
            }
            int64_t sent = MonotonicNs();
            if (!ReadAll(fd, &byte, 1)) {
                return 1;
            }
            time.end = MonotonicNs();
            // For Receive, the turnaround runs from the frame being fully written to the answer
            // byte arriving.
            time.turnaround = time.end - sent;
        } else {
            if (!WriteAll(fd, &kRequestByte, 1)) {
                return 1;
            }
            time.start = MonotonicNs();
            int64_t first = 0;
            if (!ReadAll(fd, frame, kFrameSize, &first) || !WriteAll(fd, &kAcknowledgeByte, 1)) {
                return 1;
            }
            // For Send, the turnaround runs from the request to the first frame bytes arriving.
            time.turnaround = first - time.start;
            time.end = MonotonicNs();
        }
    }
    return 0;
}

// The PC's side: the reads and writes the protocol asks for and nothing else.
int ProgramLoop(int fd, Shape shape, size_t exchanges) {
    uint8_t frame[kFrameSize] = {kBlockSize};
    uint8_t byte = 0;
    for (size_t i = 0; i < exchanges; ++i) {
        // The Send frame goes out as a count byte and then the block, in two writes, just as
        // SendBare writes it.
        bool ok = shape == Shape::Receive
                      ? WriteAll(fd, &kRequestByte, 1) && ReadAll(fd, frame, kFrameSize) &&
                            WriteAll(fd, &kAcknowledgeByte, 1)
                      : ReadAll(fd, &byte, 1) && WriteAll(fd, frame, 1) &&
                            WriteAll(fd, frame + 1, kFrameSize - 1) && ReadAll(fd, &byte, 1);
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

// Receiving: a request, the frame, the answer, until the end frame; the data to `path`.
int ReceiveBare(int fd, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    uint8_t frame[kFrameSize];
    for (;;) {
        if (!WriteAll(fd, &kRequestByte, 1) || !ReadAll(fd, frame, kFrameSize) ||
            !WriteAll(fd, &kAcknowledgeByte, 1)) {
            return 1;
        }
        // A zero count byte is the end frame. The result then depends on whether every earlier
        // file write succeeded.
        if (frame[0] == 0) {
            return file ? 0 : 1;
        }
        // The count is capped at kBlockSize, so a bad count byte cannot copy past the frame.
        file.write(reinterpret_cast<const char*>(frame + 1),
                   std::min<size_t>(frame[0], kBlockSize));
    }
}

// Sending: for each request the count byte and the block, then the answer, until the end
// block has gone.
int SendBare(int fd, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The whole file is held in memory. A file that cannot be opened gives no data, so the first
    // frame is already the end frame.
    std::vector<uint8_t> data(std::istreambuf_iterator<char>(file), {});
    size_t position = 0;
    uint8_t frame[kFrameSize];
    uint8_t byte = 0;
    for (;;) {
        // For example, 300 bytes go out as counts 128, 128 and 44, followed by a 0 end frame.
        size_t count = std::min(kBlockSize, data.size() - position);
        frame[0] = static_cast<uint8_t>(count);
        // Unused block bytes are sent as zeros.
        std::fill(frame + 1, frame + kFrameSize, 0);
        std::copy_n(data.begin() + static_cast<long>(position), count, frame + 1);
        if (!ReadAll(fd, &byte, 1) || !WriteAll(fd, frame, 1) ||
            !WriteAll(fd, frame + 1, kFrameSize - 1) || !ReadAll(fd, &byte, 1)) {
            return 1;
        }
        if (count == 0) {
            return 0;
        }
        // Only an acknowledgement moves on. Any other answer sends the same block again.
        position += byte == kAcknowledgeByte ? count : 0;
    }
}

}  // namespace

int RunBareProgram(Shape shape, const std::string& file) {
    const char* port = std::getenv("ZEL_COM1");
    // Without ZEL_COM1 the program exits with 1 and opens nothing.
    int fd = port != nullptr ? open(port, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return 1;
    }
    MakeRaw(fd);
    int code = shape == Shape::Receive ? ReceiveBare(fd, file) : SendBare(fd, file);
    close(fd);
    return code;
}

LoopResult RunPingPong(Shape shape, size_t exchanges) {
    LoopResult result;
    size_t bytes = sizeof(ExchangeTime) * exchanges;
    // MAP_SHARED makes the device child's writes visible to this process after fork.
    void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (shared == MAP_FAILED || master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        result.problem = "no pseudo-terminal";
        return result;
    }
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    MakeRaw(slave);
    auto* times = static_cast<ExchangeTime*>(shared);
    pid_t device =
        StartForked([&] { return DeviceLoop(master, shape, exchanges, times); }, DeviceCpu());
    pid_t program = StartForked([&] { return ProgramLoop(slave, shape, exchanges); }, ProgramCpu());
    // After the fork, the slave is held only by the program child.
    close(slave);
    // The program is awaited first, with the longer limit. The device then gets only 5 s to finish
    // its last exchange.
    ChildEnd programEnd = AwaitChild(program, 60'000);
    ChildEnd deviceEnd = AwaitChild(device, 5'000);
    close(master);
    if (programEnd.exitCode != 0 || deviceEnd.exitCode != 0) {
        result.problem = "the loop broke off";
    } else {
        // Start and end are made relative to the first exchange's start, which is read from the
        // unchanged shared array. For example, starts of 1000 and 1500 ns become 0 and 500.
        // Turnaround is already a difference and is kept as it is.
        std::vector<ExchangeTime> relative(times, times + exchanges);
        for (ExchangeTime& time : relative) {
            time.end -= times[0].start;
            time.start -= times[0].start;
        }
        result.figures = FiguresOf(relative);
        result.ok = true;
    }
    munmap(shared, bytes);
    return result;
}
