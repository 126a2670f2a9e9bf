// Which device a port name stands for: COM1 and up, mapped by the environment, the settings'
// [Ports] or the default.
#pragma once

#include <string>

#include "win32.h"

enum class PortMapping { Environment, Settings, Default, None };

struct PortDevice {
    std::string path;  // empty when the name has no mapping
    PortMapping mapping;
};

// Whether CreateFileA's `name` is a port's ("COM" and one character, or "COM" and a number
// such as COM12) rather than a file's.
bool IsPortName(LPCSTR name);

// Whether a person can be asked which device `portName` is (gui or tty; never in script mode)
// and the choice kept under its name in [Ports].
bool CanAskForDevice(const std::string& portName);

// A device a person chose for `portName` in this run: it holds even where the settings file
// could not take it.
void UseDeviceInThisRun(const std::string& portName, const std::string& device);

// ZEL_<name> wins, then a device chosen in this run, then "<name>=<path>" in [Ports], then COMn as
// /dev/ttyS<n-1>; the path is empty, with PortMapping::None, for a name that none of them maps.
PortDevice DeviceOfPort(const std::string& portName);
