// A pseudo-terminal for the tests of the port's pieces: a line with no UART, no driver counts
// and no latency timer behind it. The master end lives as long as the record.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

struct PseudoTerminal {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    std::string slave =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : "";

    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        if (master >= 0) {
            close(master);
        }
    }
};

// The slave end opened as a program opens its port; -1 when the pair could not be made.
inline int OpenSlave(const PseudoTerminal& line) {
    return line.slave.empty() ? -1 : open(line.slave.c_str(), O_RDWR | O_NOCTTY);
}
