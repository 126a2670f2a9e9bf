// What a HANDLE of the layer stands for: an open file or an open serial port (what a port's
// handle promises: docs/protocol.md, "The port handle").
#pragma once

#include <string>

#include "line_counts.h"
#include "win32.h"

struct HandleObject {
    int fd = -1;
    bool isPort = false;
    COMMTIMEOUTS timeouts{};
    std::string ttyName;          // a port's device as the kernel names it (ttyUSB0)
    bool latencyChecked = false;  // its adapter's latency timer looked at
    LineCounts lineCounts;        // as ClearCommError last reported them
};

inline HandleObject* ObjectOf(HANDLE handle) {
    return (handle == nullptr || handle == INVALID_HANDLE_VALUE)
               ? nullptr
               : static_cast<HandleObject*>(handle);
}
