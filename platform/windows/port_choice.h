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

// The port a person chose for `portName` in this run (ChoosePresentPortInstead), as \\.\COMn:
// it stands in at once, even where the registry could not keep it. Nothing when none was.
std::optional<std::string> PortChosenInThisRun(const std::string& portName);
