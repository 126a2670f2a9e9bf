// What a serial port's trouble means and what mends it, told through the explanation below the
// next box: a port that would not open, and a port that opened but from which nothing came.
// Texts here are UTF-8.
#pragma once

#include <optional>
#include <string>

#include "port_names.h"
#include "win32.h"

// Whether a failed open (its errno) means that no such device is there.
bool DeviceIsMissing(int err);

// Why the port `portName`, `device`, did not open; `err` is the errno of the failure, or
// EWOULDBLOCK for a port that another program holds. Held, not told at once: a device a person
// chooses in its place takes it back (ChoosePresentPortInstead), else the next box tells it.
void ExplainRefusedPort(const std::string& portName, const PortDevice& device, int err);

// A refusal held and not yet told.
struct RefusedPort {
    std::string portName;
    PortDevice device;
    int err;
};

// The refusal held, which is no longer held after; nothing when none is.
std::optional<RefusedPort> TakeRefusedPort();

// Tells `refused` now: on standard error, and held for the next box.
void TellRefusedPort(const RefusedPort& refused);

// The port the run opened, its speed, and what each read on it gave.
void RememberOpenedPort(const std::string& portName, const PortDevice& device);
void RememberPortSpeed(DWORD baud);
void RememberPortRead(DWORD bytes);

// A port that opened and from which nothing came, and its device.
struct SilentPort {
    std::string portName;
    std::string device;
};

// The silent port whose other adapters the last box said may be chosen after it, once; nothing
// when no box said so.
std::optional<SilentPort> TakeSilentPortOffer();

// Called before each box: tells a refused port's explanation still held; and when the port was
// read and nothing ever came, says which port and device were listened to (once); with no
// other adapter there, what to check; else which adapters are there, to be offered after the
// box (ChooseAnotherPortAndTryAgain) where a person can choose.
void ExplainPortBeforeBox();
