// The wait for the device as the status shows it, the same on both systems: nothing for the
// first second of quiet, then the whole seconds still left, counting down until the device
// answers or the status shows something else. Each layer draws the texts in its own way
// (status_line.cpp), with its own clock's milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How often a wait's countdown is looked at again.
constexpr int64_t kCountdownStepMs = 250;

struct WaitCountdown {
    bool armed = false;
    int64_t since = 0;     // when the device went quiet
    int64_t deadline = 0;  // when the wait ends at the latest
    std::string lead;
    std::string tail;
    int64_t shownSeconds = -1;
};

// A wait of at most `waitMs` from `nowMs` is announced; one already going on keeps its start.
void ArmWaitCountdown(WaitCountdown& countdown, int64_t nowMs, const std::string& lead,
                      uint32_t waitMs, const std::string& tail);
// The text to show at `nowMs`: the lead, the seconds left and the tail, once the quiet has
// lasted long enough and only when the seconds differ from those shown; none otherwise.
std::optional<std::string> TickWaitCountdown(WaitCountdown& countdown, int64_t nowMs);
