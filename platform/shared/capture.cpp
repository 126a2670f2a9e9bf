/*
 * Writes the ZEL_CAPTURE record as JSON lines: CaptureOpen opens the file and starts the clock,
 * each later call appends one line, and every call does nothing when no file is open.
 */
#include "capture.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "clock.h"

namespace {

std::FILE* capture = nullptr;
int64_t startedNs = 0;

double ElapsedMs() {
    // Milliseconds since CaptureOpen, so 1 500 000 ns elapsed gives 1.5.
    return static_cast<double>(MonotonicNs() - startedNs) / 1e6;
}

// A capture that cannot be written must not stop the transfer it records.
void WriteLine(const std::string& line) {
    if (capture != nullptr) {
        std::fwrite(line.data(), 1, line.size(), capture);
    }
}

}  // namespace

void CaptureOpen(const std::string& device) {
    const char* path = std::getenv("ZEL_CAPTURE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    capture = std::fopen(path, "wb");
    if (capture != nullptr) {
        // Unbuffered: what was recorded is on disk when the run ends abruptly.
        std::setvbuf(capture, nullptr, _IONBF, 0);
    }
    startedNs = MonotonicNs();
    nlohmann::ordered_json entry = {{"type", "open"}, {"device", device}};
    // The replace handler turns invalid UTF-8 in the device name into replacement characters
    // instead of throwing.
    WriteLine(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void CaptureBaudRate(DWORD baudRate) {
    WriteLine("{\"type\":\"line\",\"baud\":" + std::to_string(baudRate) + "}\n");
}

void CaptureBytes(bool fromDevice, const BYTE* data, DWORD size) {
    if (capture == nullptr || size == 0) {
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(static_cast<size_t>(size) * 2);
    for (DWORD i = 0; i < size; ++i) {
        // Each byte becomes two lowercase hex digits, high nibble first: 0x3F gives "3f".
        hex += kHex[data[i] >> 4];
        hex += kHex[data[i] & 0xF];
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", ElapsedMs());
    WriteLine(std::string("{\"type\":\"") + (fromDevice ? "in" : "out") + "\",\"t\":" + time +
              ",\"hex\":\"" + hex + "\"}\n");
}
