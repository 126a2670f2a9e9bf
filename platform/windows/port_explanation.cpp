#include "port_explanation.h"

#include <optional>
#include <utility>
#include <vector>

#include "serial_devices.h"
#include "text_boundary.h"
#include "wide_text.h"

namespace {

std::wstring held;

struct HeldRefusal {
    PortAttempt attempt;
    DWORD error;
};
std::optional<HeldRefusal> refusal;

std::wstring Wide(const char* utf8) {
    return WideFromAnsi(AnsiFromUtf8(utf8));
}

// The ports there are, as Device Manager names them, for any port that would not open.
std::wstring PresentPortsText() {
    std::vector<PresentPort> ports = PresentPorts();
    if (ports.empty()) {
        return Wide("Žádný sériový port tu není: je převodník USB připojen?");
    }
    std::wstring list = Wide("Sériové porty, které tu jsou: ");
    for (size_t i = 0; i < ports.size(); ++i) {
        list += (i > 0 ? L", " : L"") + ports[i].shown;
    }
    return list + L".";
}

}  // namespace

bool PortIsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring PortRefusal(const PortAttempt& attempt, DWORD error) {
    std::wstring set = BarePortName(WideFromAnsi(attempt.portName));
    std::wstring port = BarePortName(WideFromAnsi(attempt.tried));
    std::wstring why;
    if (port != set) {
        why = L"Port " + set + Wide(" v tomto počítači není, místo něj byl zvolen port ") + port +
              L". ";
    }
    if (PortIsMissing(error)) {
        why += L"Port " + port + Wide(" v tomto počítači není. ");
    } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        why += L"Port " + port +
               Wide(
                   " je obsazen: drží jej jiný program (ukončete jej a přenos spusťte znovu), "
                   "nebo k němu nemáte přístup. ");
    } else {
        why += L"Port " + port + Wide(" nelze otevřít (chyba Windows ") + std::to_wstring(error) +
               L"). ";
    }
    if (!attempt.lostChoice.empty()) {
        why += L"Port " + BarePortName(WideFromAnsi(attempt.lostChoice)) +
               Wide(", dříve zvolený místo portu ") + set + Wide(", tu také není. ");
    }
    return why + PresentPortsText() +
           Wide(
               " Port se nastavuje v souboru %WINDIR%\\win.ini, oddíl [ZEL], řádek "
               "Port= (Port=3 je COM3).");
}

std::wstring SubstitutePort(const std::string& portName, const std::string& opened) {
    return L"Port " + BarePortName(WideFromAnsi(portName)) +
           Wide(" v tomto počítači není; použit port ") + BarePortName(WideFromAnsi(opened)) +
           Wide(", zvolený pro něj dříve.");
}

void HoldPortRefusal(const PortAttempt& attempt, DWORD error) {
    refusal = HeldRefusal{attempt, error};
}

bool TakePortRefusal(PortAttempt& attempt, DWORD& error) {
    std::optional<HeldRefusal> taken = std::exchange(refusal, std::nullopt);
    if (!taken) {
        return false;
    }
    attempt = taken->attempt;
    error = taken->error;
    return true;
}

void ExplainHeldPortRefusal() {
    if (std::optional<HeldRefusal> taken = std::exchange(refusal, std::nullopt)) {
        ExplainFailure(PortRefusal(taken->attempt, taken->error));
    }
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
    held = held.empty() ? text : held + L"\n" + text;
}

void ExplainFailure(const std::string& utf8) {
    ExplainFailure(Wide(utf8.c_str()));
}

std::wstring TakeExplanation() {
    return std::exchange(held, L"");
}
