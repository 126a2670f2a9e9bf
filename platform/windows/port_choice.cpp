#include "port_choice.h"

#include <cwctype>
#include <map>

#include "explanation.h"
#include "own_calls.h"
#include "port_explanation.h"
#include "scripted.h"
#include "serial_devices.h"
#include "text_boundary.h"
#include "wide_text.h"
#include "windows_api.h"

namespace {

const wchar_t kChoices[] = L"Software\\ZEL\\Ports";

std::map<std::string, std::string>& ChosenInThisRun() {
    static std::map<std::string, std::string> chosen;
    return chosen;
}

// Only COM followed by digits: the data is opened as a device path, and a remembered value
// must not lead anywhere else (a disk, a pipe).
bool IsComPort(const std::wstring& name) {
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, L"COM") != 0) {
        return false;
    }
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::iswdigit(name[i])) {
            return false;
        }
    }
    return true;
}

std::string DevicePath(const std::wstring& port) {
    return "\\\\.\\" + AnsiFromUtf8(Utf8FromWide(port));
}

void Remember(const std::wstring& name, const std::wstring& port) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kChoices, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                       static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

// When a person is there (the run is not scripted): offers the serial ports present one by
// one, with the names Device Manager shows; the one taken is remembered and given as \\.\COMn.
// Nothing when no port was taken.
std::optional<std::string> ChoosePresentPort(const std::string& portName) {
    if (ScriptedRun()) {
        return std::nullopt;
    }
    std::string name = Utf8FromAnsi(portName);
    for (const PresentPort& port : PresentPorts()) {
        if (!IsComPort(port.name)) {
            continue;
        }
        std::string text = "Port " + name + " v tomto počítači není.\n\nJe ZEL připojen k portu " +
                           Utf8FromWide(port.shown) +
                           "?\n\nAno: použít jej a zapamatovat si to (platí i příště).\n"
                           "Ne: nabídnout další port. Storno: nepoužít žádný.";
        int answer = ZelMessageBoxA(nullptr, AnsiFromUtf8(text).c_str(),
                                    AnsiFromUtf8("Sériový port " + name).c_str(),
                                    MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            Remember(WideFromAnsi(portName), port.name);
            return DevicePath(port.name);
        }
        if (answer != IDNO) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string PortDevicePath(const std::string& portName) {
    std::wstring name = BarePortName(WideFromAnsi(portName));
    return IsComPort(name) ? DevicePath(name) : portName;
}

std::optional<std::string> RememberedPort(const std::string& portName) {
    wchar_t data[64] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    std::wstring name = WideFromAnsi(portName);
    if (RegGetValueW(HKEY_CURRENT_USER, kChoices, name.c_str(), RRF_RT_REG_SZ, &type, data,
                     &size) == ERROR_SUCCESS &&
        IsComPort(BarePortName(data))) {
        return DevicePath(BarePortName(data));
    }
    return std::nullopt;
}

std::optional<std::string> PortChosenInThisRun(const std::string& portName) {
    auto chosen = ChosenInThisRun().find(portName);
    return chosen != ChosenInThisRun().end() ? std::optional<std::string>(chosen->second)
                                             : std::nullopt;
}

// The refusal of the last opening is held until now: a port chosen in its place takes it
// back, and without a choice it is told as it would have been.
bool ChoosePresentPortInstead(const std::string& portName) {
    PortAttempt attempt;
    DWORD error = ERROR_SUCCESS;
    if (!TakePortRefusal(attempt, error)) {
        return false;
    }
    if (attempt.portName == portName && PortIsMissing(error)) {
        if (std::optional<std::string> chosen = ChoosePresentPort(portName)) {
            ChosenInThisRun()[portName] = *chosen;
            return true;
        }
    }
    ExplainFailure(PortRefusal(attempt, error));
    SetLastError(error);
    return false;
}

// A silent port is only explained here: the ports offered where one is not there are all
// Windows lists.
bool ChooseAnotherPortAndTryAgain() {
    return false;
}
