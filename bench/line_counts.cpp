/*
 * Times the TIOCGICOUNT ioctl on a named serial device, or on the slave side of a fresh
 * pseudo-terminal pair, and reports the mean cost of one call.
 */
#include "line_counts.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "clock.h"

namespace {

double TimeReads(int fd, unsigned reads, bool& counted) {
    serial_icounter_struct icount{};
    // This first call only tells whether counts are kept; it is outside the timing, and the timed
    // calls are counted whether they succeed or not.
    counted = ioctl(fd, TIOCGICOUNT, &icount) == 0;
    int64_t start = MonotonicNs();
    for (unsigned i = 0; i < reads; ++i) {
        ioctl(fd, TIOCGICOUNT, &icount);
    }
    return static_cast<double>(MonotonicNs() - start) / reads;
}

}  // namespace

LineCountsCost MeasureLineCounts(const std::string& device, unsigned reads) {
    LineCountsCost cost;
    int fd = -1;
    int master = -1;
    if (!device.empty()) {
        cost.device = device;
        // O_NONBLOCK keeps open from waiting for a carrier on a real serial line.
        fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    } else {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The master must be granted and unlocked before the slave ptsname names can be opened. On
        // failure, ok stays false and device stays empty.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return cost;
        }
        fd = open(ptsname(master), O_RDWR | O_NOCTTY);
        cost.device = "a pseudo-terminal";
    }
    if (fd >= 0) {
        cost.perReadNs = TimeReads(fd, reads, cost.counted);
        cost.ok = true;
        close(fd);
    }
    if (master >= 0) {
        close(master);
    }
    return cost;
}
