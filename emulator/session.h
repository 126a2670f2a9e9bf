// One session of the emulated device with a program on the other end of the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "faults.h"
#include "pty_line.h"

struct SessionOptions {
    std::vector<std::string> files;
    std::vector<Fault> faults;
    // The name in the end frames when sending: nothing = each file's own name without its
    // extension; an empty text = no name block at all.
    std::optional<std::string> name;
    int waitMs = 60000;  // how long the device waits for the program before it gives up
    bool verbose = true;
    // When taking: every count byte and block as it arrived, 129 bytes each, to this file.
    std::string recordPath;
    // When taking: the first request waits until the line runs at this speed (0: no wait).
    uint32_t awaitBaud = 0;
};

// One exchange as the device saw it (monotonic ns): when its request started on the line, the
// program's turnaround (from the end of the device's frame to the answer, or from the
// device's request to the count byte) and when its answer was through the line.
struct ExchangeTime {
    int64_t start = 0;
    int64_t turnaround = 0;
    int64_t end = 0;
};

struct SessionReport {
    uint32_t requests = 0;
    uint32_t acknowledges = 0;
    uint32_t repeats = 0;
    uint32_t blocks = 0;
    uint32_t files = 0;  // files gone over whole
    std::string end;     // "done", "hung up", "timed out", "failed"
    uint32_t seeks = 0;  // when taking
    // When taking: the name in the last name block, UTF-8.
    std::optional<std::string> name;
    std::vector<ExchangeTime> timings;
};

// One line per exchange, "start turnaround end" in ns, the times counted from the first
// request. Gives false when the file cannot be written.
bool WriteTimings(const std::string& path, const std::vector<ExchangeTime>& timings);

// The device sends the files to the program (Zelpull's side of the line).
SessionReport PlaySending(PtyLine& line, SessionOptions& options);

// The device takes files from the program (Zelpush's side of the line), one output per file.
SessionReport PlayTaking(PtyLine& line, SessionOptions& options);
