// USB serial adapters whose Windows driver keeps a latency timer (16 ms unless set) in the
// adapter's device parameters, beside the port's name: a slow one is explained to the person,
// who can set it in Device Manager, or have the program set it to 1 ms (one elevation
// prompt; effective once the adapter is plugged in again).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "windows_api.h"

// The latency timer in ms of the adapter that Windows named `portName` (COM7, or \\.\COM7),
// from HKLM\SYSTEM\CurrentControlSet\Enum\FTDIBUS\<device>\<instance>\Device Parameters;
// nothing when no such adapter has that port.
std::optional<int> ReadLatencyTimer(const std::string& portName);

// The explanation for a slow timer, one line of UTF-8: the timer, its cost, and where to set
// it. Empty for a timer that is fine.
std::string SlowAdapterAdvice(const std::string& portName, int timerMs, uint32_t baud);

// Once the port's speed is set: an adapter with a slow timer is explained (standard error and
// below the next box's text), and where a person is asked, its fix is held for them.
void AdviseOnLatency(const std::string& portName, uint32_t baud);

// The port is closed: a fix held is offered after the next box (the run's outcome), when no
// transfer can be in the way.
void PortClosedForLatencyFix();

// After a box: the fix held, if the port is closed. A box asks Ano/Ne; Ano runs the program
// itself elevated (`runas`, the person's one elevation prompt) with kLatencyFixSwitch, and a
// box tells what came of it: set, so re-plug the adapter; or how to set it by hand.
void OfferHeldLatencyFix();

// The elevated run: `zelpull.exe --zel-latency-timer FTDIBUS\<device>\<instance>`.
inline constexpr wchar_t kLatencyFixSwitch[] = L"--zel-latency-timer";

// Sets LatencyTimer to 1 (ms) in the Device Parameters of the FTDI adapter `instance`
// (FTDIBUS\<device>\<instance> below HKLM\SYSTEM\CurrentControlSet\Enum, whose parameters
// name a port); nothing else. ERROR_SUCCESS, or the Windows error: ERROR_INVALID_PARAMETER for
// another key, ERROR_FILE_NOT_FOUND for no such adapter, ERROR_ACCESS_DENIED unelevated.
DWORD SetLatencyTimerToOne(const std::wstring& instance);
