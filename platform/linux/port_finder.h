// Finding the serial devices that are there, to offer when the one a port name maps to is not
// there or nothing came from it (the asking is port_choice.h's).
#pragma once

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
