#include "port_explanation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text_boundary.h"
#include "wide_text.h"

namespace {

std::wstring held;

std::wstring Wide(const char* utf8) {
    return WideFromAnsi(AnsiFromUtf8(utf8));
}

// The serial ports the system has, as it lists them for every program, by their numbers.
std::vector<std::wstring> PresentPorts() {
    std::vector<std::wstring> ports;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        wchar_t data[64];
        DWORD nameLength = 256;
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (result == ERROR_SUCCESS && type == REG_SZ) {
            data[dataSize / sizeof(wchar_t)] = L'\0';
            ports.emplace_back(data);
        }
    }
    RegCloseKey(key);
    auto number = [](const std::wstring& port) {
        return port.size() > 3 ? _wtoi(port.c_str() + 3) : 0;
    };
    std::sort(ports.begin(), ports.end(),
              [&](const std::wstring& a, const std::wstring& b) { return number(a) < number(b); });
    return ports;
}

}  // namespace

std::wstring PortRefusal(const std::string& portName, DWORD error) {
    std::wstring port = WideFromAnsi(portName);
    std::wstring why;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        why = L"Port " + port + Wide(" v tomto počítači není. ");
        std::vector<std::wstring> ports = PresentPorts();
        if (ports.empty()) {
            why += Wide("Žádný sériový port tu není: je převodník USB připojen?");
        } else {
            why += Wide("Sériové porty, které tu jsou: ");
            for (size_t i = 0; i < ports.size(); ++i) {
                why += (i > 0 ? L", " : L"") + ports[i];
            }
            why += L".";
        }
    } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        why = L"Port " + port +
              Wide(
                  " je obsazen: drží jej jiný program (ukončete jej a přenos spusťte znovu), "
                  "nebo k němu nemáte přístup.");
    } else {
        why = L"Port " + port + Wide(" nelze otevřít (chyba Windows ") + std::to_wstring(error) +
              L").";
    }
    return why + Wide(
                     " Port se nastavuje v souboru %WINDIR%\\win.ini, oddíl [ZEL], řádek "
                     "Port= (Port=3 je COM3).");
}

void ExplainFailure(const std::wstring& text) {
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    std::wstring line = text + L"\r\n";
    if (GetConsoleMode(errors, &mode)) {
        WriteConsoleW(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    } else {
        std::string utf8 = Utf8FromWide(line);
        WriteFile(errors, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    held = text;
}

void ExplainFailure(const std::string& utf8) {
    ExplainFailure(Wide(utf8.c_str()));
}

std::wstring TakeExplanation() {
    return std::exchange(held, L"");
}
