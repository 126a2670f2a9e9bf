// Replaying a captured port session: the device's side is played back to the program, and
// where the program's bytes differ from the recorded ones is reported.
#pragma once

#include <cstdint>
#include <string>

#include "pty_line.h"

struct ReplayReport {
    std::string end;  // "done", "differs", "timed out", "hung up", "failed"
    uint32_t events = 0;
    uint32_t differences = 0;
    // The first difference: offset in the program's bytes, and what was recorded and came.
    int64_t firstOffset = -1;
    std::string expected;
    std::string got;
};

ReplayReport PlayReplay(PtyLine& line, const std::string& capturePath, int waitMs);
