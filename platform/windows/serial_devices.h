// The serial ports that drivers enumerate, as the registry holds them for Device Manager:
// HKLM\SYSTEM\CurrentControlSet\Enum\<bus>\<device>\<instance>, with the port's name in the
// instance's Device Parameters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "windows_api.h"

struct SerialDevice {
    std::wstring portName;              // COM7, upper case
    std::wstring friendlyName;          // "USB Serial Port (COM7)"; empty when none is given
    std::optional<DWORD> latencyTimer;  // ms, where the driver keeps one
    std::wstring instance;              // below ...\Enum: FTDIBUS\<device>\<instance>
};

// The devices on `bus` (FTDIBUS), or on every bus when `bus` is empty, that have a port name.
std::vector<SerialDevice> FindSerialDevices(const std::wstring& bus);

// `name` in upper case, without a leading \\.\ (the name Windows gives the port).
std::wstring BarePortName(const std::wstring& name);

struct PresentPort {
    std::wstring name;   // COM7
    std::wstring shown;  // as Device Manager shows it where a driver named it, else the name
};

// The ports the system lists for every program (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), in
// their numbers' order, each with the name a driver gave it.
std::vector<PresentPort> PresentPorts();
