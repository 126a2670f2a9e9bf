/*
 * Reads serial ports from the registry in two ways. FindSerialDevices walks the Enum tree down to
 * instance keys and keeps those whose Device Parameters name a port. PresentPorts lists the ports
 * in SERIALCOMM, takes friendly names from those devices and sorts them by number. BarePortName
 * gives both sources one form, so their names compare equal.
 */
#include "serial_devices.h"

#include <algorithm>
#include <cwctype>

namespace {

std::vector<std::wstring> Subkeys(HKEY key) {
    std::vector<std::wstring> names;
    // Enumeration stops at the first failure, either no more keys or a name longer than 255
    // characters, so any keys after such a name are left out.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return names;
        }
        names.emplace_back(name, length);
    }
}

std::wstring TextValue(HKEY key, const wchar_t* name) {
    wchar_t text[256] = {};
    // One wchar_t is kept back so the zeroed buffer always ends in a terminator. A value that is
    // too long, or is not REG_SZ, gives an empty text.
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return L"";
    }
    return text;
}

// One instance key (…\Enum\<bus>\<device>\<instance>), if its parameters name a port.
std::optional<SerialDevice> DeviceOf(HKEY instance) {
    HKEY parameters;
    if (RegOpenKeyExW(instance, L"Device Parameters", 0, KEY_READ, &parameters) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    SerialDevice device;
    device.portName = BarePortName(TextValue(parameters, L"PortName"));
    DWORD ms = 0;
    DWORD size = sizeof ms;
    DWORD type = 0;
    // A latency timer is kept only when it is a REG_DWORD from 0 to 255; otherwise latencyTimer
    // stays empty.
    if (RegQueryValueExW(parameters, L"LatencyTimer", nullptr, &type, reinterpret_cast<BYTE*>(&ms),
                         &size) == ERROR_SUCCESS &&
        type == REG_DWORD && ms <= 255) {
        device.latencyTimer = ms;
    }
    RegCloseKey(parameters);
    // A PortName that is missing, too long or not text leaves the name empty, and the instance is
    // skipped.
    if (device.portName.empty()) {
        return std::nullopt;
    }
    device.friendlyName = TextValue(instance, L"FriendlyName");
    return device;
}

// Walks `levels` of subkeys below `key` (`path` below ...\Enum), and takes each key at the
// bottom as an instance.
void Walk(HKEY key, const std::wstring& path, int levels, std::vector<SerialDevice>& found) {
    if (levels == 0) {
        if (std::optional<SerialDevice> device = DeviceOf(key)) {
            device->instance = path;
            found.push_back(*device);
        }
        return;
    }
    for (const std::wstring& name : Subkeys(key)) {
        HKEY below;
        if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &below) == ERROR_SUCCESS) {
            // The path grows by one name per level, e.g. FTDIBUS, then FTDIBUS\dev, then
            // FTDIBUS\dev\0000, which becomes the device's instance.
            Walk(below, path.empty() ? name : path + L"\\" + name, levels - 1, found);
            RegCloseKey(below);
        }
    }
}

}  // namespace

std::vector<SerialDevice> FindSerialDevices(const std::wstring& bus) {
    std::vector<SerialDevice> found;
    std::wstring path = L"SYSTEM\\CurrentControlSet\\Enum";
    if (!bus.empty()) {
        path += L"\\" + bus;
    }
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // Instances lie three levels below Enum (bus, device, instance), or two below a named bus.
        Walk(key, bus, bus.empty() ? 3 : 2, found);
        RegCloseKey(key);
    }
    return found;
}

std::wstring BarePortName(const std::wstring& name) {
    // rfind at position 0 tests only for a leading \\.\, so \\.\com12 becomes COM12.
    std::wstring bare = name.rfind(L"\\\\.\\", 0) == 0 ? name.substr(4) : name;
    for (wchar_t& c : bare) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return bare;
}

std::vector<PresentPort> PresentPorts() {
    std::vector<PresentPort> ports;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        wchar_t data[64] = {};
        DWORD nameLength = 256;
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // A value that fails, for instance data longer than 63 characters, is skipped and the next
        // index is read. Only ERROR_NO_MORE_ITEMS ends the loop.
        if (result == ERROR_SUCCESS && type == REG_SZ) {
            // Both fields start as the port's own name, and `shown` is replaced below where a
            // driver gave a friendly name.
            ports.push_back({BarePortName(data), BarePortName(data)});
        }
    }
    RegCloseKey(key);
    for (const SerialDevice& device : FindSerialDevices(L"")) {
        for (PresentPort& port : ports) {
            // When several devices with friendly names claim the same port, the last one found
            // wins.
            if (port.name == device.portName && !device.friendlyName.empty()) {
                port.shown = device.friendlyName;
            }
        }
    }
    auto number = [](const PresentPort& port) {
        // The number is whatever follows the first three characters, so COM12 sorts after COM3 (12
        // > 3) where text order would put it first. A name without digits counts as 0.
        return port.name.size() > 3 ? _wtoi(port.name.c_str() + 3) : 0;
    };
    std::sort(ports.begin(), ports.end(),
              [&](const PresentPort& a, const PresentPort& b) { return number(a) < number(b); });
    return ports;
}
