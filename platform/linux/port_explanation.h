// What a serial port's trouble means and what mends it, told through the explanation below the
// next box: a port that would not open, and a port that opened but from which nothing came.
// Texts here are UTF-8.
#pragma once

#include <string>

#include "port_names.h"
#include "win32.h"

// Whether a failed open (its errno) means that no such device is there.
bool DeviceIsMissing(int err);

// Why the port `portName`, `device`, did not open; `err` is the errno of the failure, or
// EWOULDBLOCK for a port that another program holds.
void ExplainRefusedPort(const std::string& portName, const PortDevice& device, int err);

// The port the run opened, its speed, and what each read on it gave.
void RememberOpenedPort(const std::string& portName, const PortDevice& device);
void RememberPortSpeed(DWORD baud);
void RememberPortRead(DWORD bytes);

// Called before each box: when the port was read and nothing ever came, says which port and
// device were listened to (once); with no other adapter there, what to check; else which
// adapters are there, to be offered after the box (ChooseAnotherPortAndTryAgain) where a
// person can choose.
void ExplainUnheardPort();
