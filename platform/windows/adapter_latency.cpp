#include "adapter_latency.h"

#include <cwctype>
#include <vector>

#include "latency_cost.h"
#include "port_explanation.h"
#include "text_boundary.h"
#include "wide_text.h"

namespace {

const wchar_t kAdapters[] = L"SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return text;
}

std::vector<std::wstring> Subkeys(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        LONG result = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            return names;
        }
        names.emplace_back(name, length);
    }
}

// The timer of one instance's device parameters, if it is the port `wanted`.
std::optional<int> TimerOfPort(HKEY adapters, const std::wstring& instance,
                               const std::wstring& wanted) {
    HKEY parameters;
    if (RegOpenKeyExW(adapters, (instance + L"\\Device Parameters").c_str(), 0, KEY_READ,
                      &parameters) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<int> timer;
    wchar_t name[64] = {};
    DWORD nameSize = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    DWORD ms = 0;
    DWORD msSize = sizeof ms;
    if (RegQueryValueExW(parameters, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name),
                         &nameSize) == ERROR_SUCCESS &&
        type == REG_SZ && Upper(name) == wanted &&
        RegQueryValueExW(parameters, L"LatencyTimer", nullptr, &type, reinterpret_cast<BYTE*>(&ms),
                         &msSize) == ERROR_SUCCESS &&
        type == REG_DWORD && ms <= 255) {
        timer = static_cast<int>(ms);
    }
    RegCloseKey(parameters);
    return timer;
}

std::string BareName(const std::string& portName) {
    return portName.rfind("\\\\.\\", 0) == 0 ? portName.substr(4) : portName;
}

}  // namespace

std::optional<int> ReadLatencyTimer(const std::string& portName) {
    std::wstring wanted = Upper(WideFromAnsi(BareName(portName)));
    HKEY adapters;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAdapters, 0, KEY_READ, &adapters) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<int> timer;
    for (const std::wstring& device : Subkeys(adapters)) {
        HKEY deviceKey;
        if (RegOpenKeyExW(adapters, device.c_str(), 0, KEY_READ, &deviceKey) != ERROR_SUCCESS) {
            continue;
        }
        for (const std::wstring& instance : Subkeys(deviceKey)) {
            if (!timer) {
                timer = TimerOfPort(adapters, device + L"\\" + instance, wanted);
            }
        }
        RegCloseKey(deviceKey);
    }
    RegCloseKey(adapters);
    return timer;
}

std::string SlowAdapterAdvice(const std::string& portName, int timerMs, uint32_t baud) {
    if (timerMs <= kSlowLatencyMs || baud == 0) {
        return "";
    }
    std::string port = Utf8FromAnsi(BareName(portName));
    return "Adaptér USB portu " + port + " předává přijaté bajty se zpožděním až " +
           std::to_string(timerMs) + " ms (LatencyTimer): " + LatencyCostText(timerMs, baud) +
           " Napravíte to ve Správci zařízení: vlastnosti portu " + port +
           ", Nastavení portu (Port Settings), Upřesnit (Advanced), Latency Timer 1 ms.";
}

void AdviseOnLatency(const std::string& portName, uint32_t baud) {
    if (std::optional<int> timer = ReadLatencyTimer(portName)) {
        if (std::string advice = SlowAdapterAdvice(portName, *timer, baud); !advice.empty()) {
            ExplainFailure(advice);
        }
    }
}
