// The port a setting's name stands for, as a person chose it once: Windows numbers USB
// adapters freely, so a port that was COM5 may come back as COM12. The choice is kept in
// HKCU\Software\ZEL\Ports (the name as the value's name, the port as its data), never in
// WIN.INI, and stands in for the port set only while that one is absent.
#pragma once

#include <optional>
#include <string>

// What opens the port `portName`: \\.\COMn for "COM" and a number (the only form that reaches
// COM10 and up), else `portName` itself.
std::string PortDevicePath(const std::string& portName);

// The port a person chose for `portName` earlier, as \\.\COMn; nothing when none was chosen
// or what is remembered is no COM port.
std::optional<std::string> RememberedPort(const std::string& portName);

// When `portName` is not there and a person is (the run is not scripted): offers the serial
// ports present one by one, with the names Device Manager shows; the one taken is remembered
// and given as \\.\COMn. Nothing when no port was taken.
std::optional<std::string> ChoosePresentPort(const std::string& portName);
