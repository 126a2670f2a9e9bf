/*
 * When ZEL_CAPTURE names a file, records the port's traffic there as one JSON object per line: an
 * "open" line with the device, a "line" line per baud rate, and "in" or "out" lines carrying each
 * chunk as lowercase hex with the milliseconds since the opening. CaptureOpen must run first,
 * since it opens the file and sets the start time; until then, or when the variable is unset or
 * empty, or the file cannot be opened, captureFd stays -1 and each record is dropped.
 */
#include "capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "clock.h"

namespace {

int captureFd = -1;
int64_t startedNs = 0;

double ElapsedMs() {
    return static_cast<double>(MonotonicNs() - startedNs) / 1e6;
}

void WriteLine(const std::string& line) {
    if (captureFd >= 0) {
        // The result is discarded, so a failed write to the record does not stop the port's work.
        ssize_t written = write(captureFd, line.data(), line.size());
        (void)written;
    }
}

// Puts a backslash before each quote and backslash, so that a device name such as a"b stays one
// JSON string.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

void CaptureOpen(const std::string& device) {
    const char* path = std::getenv("ZEL_CAPTURE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    // O_TRUNC starts each recording anew, and O_CLOEXEC keeps the file out of child processes.
    captureFd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    startedNs = MonotonicNs();
    WriteLine("{\"type\":\"open\",\"device\":\"" + Escaped(device) + "\"}\n");
}

void CaptureBaudRate(DWORD baudRate) {
    WriteLine("{\"type\":\"line\",\"baud\":" + std::to_string(baudRate) + "}\n");
}

void CaptureBytes(bool fromDevice, const BYTE* data, DWORD size) {
    if (captureFd < 0 || size == 0) {
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (DWORD i = 0; i < size; ++i) {
        // Each byte becomes two digits, high half first: 0xA5 gives "a5".
        hex += kHex[data[i] >> 4];
        hex += kHex[data[i] & 0xF];
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", ElapsedMs());
    WriteLine(std::string("{\"type\":\"") + (fromDevice ? "in" : "out") + "\",\"t\":" + time +
              ",\"hex\":\"" + hex + "\"}\n");
}
