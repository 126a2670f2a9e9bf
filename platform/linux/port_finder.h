// Finding the port: when the device a port name maps to is not there, or nothing came from it,
// and a person can be asked, the serial devices that are there are offered, and the choice is
// kept in [Ports].
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SerialDevice {
    std::string path;
    std::string target;  // for a stable link, the device it points to; else empty
};

// The serial devices present: the stable links of /dev/serial/by-id first, then /dev/ttyUSB*
// and /dev/ttyACM* in their numbers' order. ZEL_DEVICES names a folder that stands for /dev.
std::vector<SerialDevice> FindSerialDevices();

// The device a path stands for, links followed; the path itself when it is not there.
std::string CanonicalPath(const std::string& path);

// The adapters present other than `used`, each once: a stable link stands for its device.
std::vector<SerialDevice> AdaptersBesides(const std::string& used);

// Whether a person can be asked which device `portName` is (gui or tty; never in script mode).
bool CanAskForDevice(const std::string& portName);

// Asks the person which device `portName` is, its own device `missing` (empty: none mapped)
// being absent; `fromSettings` when [Ports] named it. Each adapter is offered once. The choice
// is written as "<portName>=<device>" into [Ports] of the settings file, and holds for this
// run even where it cannot be written. The chosen device, or nothing when nobody chose one.
std::optional<std::string> ChooseSerialDevice(const std::string& portName,
                                              const std::string& missing, bool fromSettings);

// Asks the person (as above) which device `portName` is, now that nothing came from its device
// `used`; only the adapters besides it are offered. The chosen device, or nothing.
std::optional<std::string> ChooseAnotherDevice(const std::string& portName,
                                               const std::string& used);
