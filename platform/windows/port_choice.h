// The port a setting's name stands for, as a person chose it once: Windows numbers USB
// adapters freely, and a port numbered 10 or more has no name the setting can give ("COM:")
// and opens only as \\.\COMn. The choice is kept in HKCU\Software\ZEL\Ports (the name as the
// value's name, the port as its data), never in WIN.INI.
#pragma once

#include <optional>
#include <string>

// What to open for `portName`: \\.\COMn for a remembered choice, else `portName` itself.
std::string PortToOpen(const std::string& portName);

// When `portName` is not there and a person is (the run is not scripted): offers the serial
// ports present one by one, with the names Device Manager shows; the one taken is remembered
// and given as \\.\COMn. Nothing when no port was taken.
std::optional<std::string> ChoosePresentPort(const std::string& portName);
