// USB serial adapters that hold the last received bytes until a latency timer runs out: the
// request for low latency when a port opens, the timer as the system shows it after that,
// what it costs the exchange of 128-byte blocks, and the advice for the person who can mend it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "latency_cost.h"

struct HandleObject;

// Asks the driver of the open port `fd` to pass received bytes on at once (for a USB adapter:
// a latency timer of 1 ms instead of 16). A driver without the call (a pseudo-terminal) or one
// that refuses it leaves everything as it was, and that is no error.
void RequestLowLatency(int fd);

// Once the port's speed is set, the first time: an adapter whose timer is still slow after
// the request is explained to the person, who can mend it.
void AdviseOnLatency(HandleObject& port, uint32_t baud);

// The folder that stands for /sys: ZEL_SYSFS_ROOT when set (for tests), else /sys.
std::string SysfsRoot();

// The kernel's name of the terminal device behind `devicePath`, symbolic links followed
// (/dev/serial/by-id/... gives ttyUSB0); empty when the path leads nowhere.
std::string TtyNameOf(const std::string& devicePath);

// The adapter's latency timer in ms, from <root>/class/tty/<name>/device/latency_timer;
// nothing when the system shows none (no USB serial adapter, or an unreadable value).
std::optional<int> ReadLatencyTimer(const std::string& ttyName);

// The explanation for a slow timer, one line of UTF-8: the timer, its cost per block and for
// a complete backup against the line's limit, and the fix. Empty for a timer that is fine.
std::string SlowAdapterAdvice(const std::string& ttyName, int timerMs, uint32_t baud);
