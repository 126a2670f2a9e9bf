// USB serial adapters whose Windows driver keeps a latency timer (16 ms unless set) in the
// adapter's device parameters, beside the port's name: a slow one is explained to the person,
// who can set it in Device Manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The latency timer in ms of the adapter that Windows named `portName` (COM7, or \\.\COM7),
// from HKLM\SYSTEM\CurrentControlSet\Enum\FTDIBUS\<device>\<instance>\Device Parameters;
// nothing when no such adapter has that port.
std::optional<int> ReadLatencyTimer(const std::string& portName);

// The explanation for a slow timer, one line of UTF-8: the timer, its cost, and where to set
// it. Empty for a timer that is fine.
std::string SlowAdapterAdvice(const std::string& portName, int timerMs, uint32_t baud);

// Once the port's speed is set: an adapter with a slow timer is explained (standard error and
// below the next box's text).
void AdviseOnLatency(const std::string& portName, uint32_t baud);
