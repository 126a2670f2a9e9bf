#include "capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "clock.h"
#include "write_all.h"

namespace {

int captureFd = -1;
int64_t startedNs = 0;

double ElapsedMs() {
    return static_cast<double>(MonotonicNs() - startedNs) / 1e6;
}

// A capture that cannot be written must not stop the transfer it records.
void WriteLine(const std::string& line) {
    if (captureFd >= 0) {
        WriteAll(captureFd, line.data(), line.size());
    }
}

}  // namespace

void CaptureOpen(const std::string& device) {
    const char* path = std::getenv("ZEL_CAPTURE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    captureFd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    startedNs = MonotonicNs();
    nlohmann::ordered_json entry = {{"type", "open"}, {"device", device}};
    WriteLine(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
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
        hex += kHex[data[i] >> 4];
        hex += kHex[data[i] & 0xF];
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", ElapsedMs());
    WriteLine(std::string("{\"type\":\"") + (fromDevice ? "in" : "out") + "\",\"t\":" + time +
              ",\"hex\":\"" + hex + "\"}\n");
}
