// Which device a port name stands for: COM1 to COM9, mapped by the environment, the settings'
// [Ports] or the default.
#pragma once

#include <string>

#include "win32.h"

enum class PortMapping { Environment, Settings, Default, None };

struct PortDevice {
    std::string path;  // empty when the name has no mapping
    PortMapping mapping;
};

// Whether CreateFileA's `name` is a port's ("COM" and one character) rather than a file's.
bool IsPortName(LPCSTR name);

// ZEL_<name> wins, then "<name>=<path>" in [Ports], then COM1..COM9 as /dev/ttyS0..8; the
// path is empty, with PortMapping::None, for a name that none of them maps.
PortDevice DeviceOfPort(const std::string& portName);
