// Prints a serial device's error counts as the layer reads them for ClearCommError, so that the
// guest shows what the kernel's own drivers keep: "frame=0 overrun=0 rxover=0 parity=0
// break=0", or "none" where the driver keeps no counts.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "line_counts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zel_line_counts_probe DEVICE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::optional<LineCounts> counts = DriverLineCounts(fd);
    close(fd);
    if (!counts) {
        std::printf("none\n");
        return 0;
    }
    std::printf("frame=%u overrun=%u rxover=%u parity=%u break=%u\n", counts->frame,
                counts->overrun, counts->bufOverrun, counts->parity, counts->brk);
    return 0;
}
