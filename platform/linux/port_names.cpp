/*
 * Turns a port name into a device path. UseDeviceInThisRun and DeviceOfPort share one map of
 * choices made in this run; it lives as long as the process and is never written to the settings
 * file from here. PortNumber feeds both IsPortName and the default mapping.
 */
#include "port_names.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "profile.h"
#include "ui.h"

namespace {

// The number of "COM<n>" (n from 1, no leading zero); 0 for any other name.
unsigned long PortNumber(const std::string& name) {
    // Four to twelve characters allows "COM" and one to nine digits, so the largest number,
    // 999999999, fits in an unsigned long. A leading zero is refused: "COM12" gives 12, "COM012"
    // gives 0.
    if (name.size() < 4 || name.size() > 12 || name.compare(0, 3, "COM") != 0 || name[3] == '0') {
        return 0;
    }
    if (name.find_first_not_of("0123456789", 3) != std::string::npos) {
        return 0;
    }
    return std::strtoul(name.c_str() + 3, nullptr, 10);
}

// The key must read back as itself from a "key=value" line.
bool UsableAsKey(const std::string& portName) {
    return !portName.empty() && portName.find_first_of("=:;#[] \t") == std::string::npos;
}

std::map<std::string, std::string>& ChosenInThisRun() {
    static std::map<std::string, std::string> chosen;
    return chosen;
}

}  // namespace

void UseDeviceInThisRun(const std::string& portName, const std::string& device) {
    ChosenInThisRun()[portName] = device;
}

bool IsPortName(LPCSTR name) {
    // Any four-character "COM?" passes even where PortNumber gives 0, such as "COM0" or "COMX".
    // DeviceOfPort then maps such a name only through the environment or the settings.
    return (std::strlen(name) == 4 && std::strncmp(name, "COM", 3) == 0) || PortNumber(name) > 0;
}

PortDevice DeviceOfPort(const std::string& portName) {
    std::string variable = "ZEL_" + portName;
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path) {
        return {path, PortMapping::Environment};
    }
    if (auto chosen = ChosenInThisRun().find(portName); chosen != ChosenInThisRun().end()) {
        return {chosen->second, PortMapping::Settings};
    }
    if (auto path = ReadProfileValue("Ports", portName); path && !path->empty()) {
        return {*path, PortMapping::Settings};
    }
    if (unsigned long number = PortNumber(portName); number > 0) {
        // COM1 maps to /dev/ttyS0.
        return {"/dev/ttyS" + std::to_string(number - 1), PortMapping::Default};
    }
    return {"", PortMapping::None};
}

bool CanAskForDevice(const std::string& portName) {
    return CurrentUiMode().answerList != nullptr && UsableAsKey(portName);
}
