// What a HANDLE of the layer stands for: an open file or an open serial port.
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

// A path as the file system wants it: UTF-8. Sets ERROR_FILENAME_EXCED_RANGE and gives false
// for a path of more than 255 bytes, which no Windows-1250 text of the programs can hold.
bool SystemPath(LPCSTR ansiPath, std::string& utf8Path);

// Serial ports: the opening (port_opening.cpp), reads and writes (port_io.cpp).
HANDLE OpenPortDevice(LPCSTR portName);
BOOL ReadPort(HandleObject& port, BYTE* buffer, DWORD toRead, DWORD& read);
BOOL WritePort(HandleObject& port, const BYTE* buffer, DWORD toWrite, DWORD& written);
// The line's error counts as they stand now, where ClearCommError counts from (line_counts.cpp).
void RememberLineCounts(HandleObject& port);
