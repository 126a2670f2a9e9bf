#include "port_names.h"

#include <cstdlib>
#include <cstring>

#include "profile.h"

bool IsPortName(LPCSTR name) {
    return std::strlen(name) == 4 && std::strncmp(name, "COM", 3) == 0;
}

PortDevice DeviceOfPort(const std::string& portName) {
    std::string variable = "ZEL_" + portName;
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path) {
        return {path, PortMapping::Environment};
    }
    if (auto path = ReadProfileValue("Ports", portName); path && !path->empty()) {
        return {*path, PortMapping::Settings};
    }
    if (portName.size() == 4 && portName[3] >= '1' && portName[3] <= '9') {
        return {"/dev/ttyS" + std::to_string(portName[3] - '1'), PortMapping::Default};
    }
    return {"", PortMapping::None};
}
