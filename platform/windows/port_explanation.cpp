/*
 * Builds the Czech texts that explain why a port would not open, and holds back at most one
 * refusal so it can be told later or taken back. PortRefusal joins the parts in order:
 * SubstitutePort's note when the port tried is not the one set, a reason chosen from the Windows
 * error, a lost earlier choice, then the ports present and where the setting lives.
 * HoldPortRefusal fills the file's single slot. TakePortRefusal and ExplainHeldPortRefusal each
 * empty it, so a held refusal is either taken or told, not both.
 */
#include "port_explanation.h"

#include <optional>
#include <utility>
#include <vector>

#include "explanation.h"
#include "serial_devices.h"
#include "wide_text.h"

namespace {

std::wstring NotHere(const std::wstring& port) {
    return L"Port " + port + WideFromUtf8(" v tomto počítači není");
}

struct HeldRefusal {
    PortAttempt attempt;
    DWORD error;
};
// Only one refusal is ever held: a second HoldPortRefusal overwrites the first without telling it.
std::optional<HeldRefusal> refusal;

// The ports there are, as Device Manager names them, for any port that would not open.
std::wstring PresentPortsText() {
    // The ports are read each time an explanation is built, so a converter plugged in during the
    // run is listed.
    std::vector<PresentPort> ports = PresentPorts();
    if (ports.empty()) {
        return WideFromUtf8("Žádný sériový port tu není: je převodník USB připojen?");
    }
    std::wstring list = WideFromUtf8("Sériové porty, které tu jsou: ");
    for (size_t i = 0; i < ports.size(); ++i) {
        // The separator goes only before the second and later entries, so two ports shown as A and
        // B give "…: A, B."
        list += (i > 0 ? L", " : L"") + ports[i].shown;
    }
    return list + L".";
}

}  // namespace

bool PortIsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring PortRefusal(const PortAttempt& attempt, DWORD error) {
    // Both names are compared bare and in upper case, so \\.\COM5 and com5 count as one port and
    // add no substitute note.
    std::wstring set = BarePortName(WideFromAnsi(attempt.portName));
    std::wstring port = BarePortName(WideFromAnsi(attempt.tried));
    std::wstring why;
    if (port != set) {
        why = SubstitutePort(attempt.portName, attempt.tried, Substitute::kRefused);
    }
    // The two not-found errors mean missing, and the two access errors mean held or not permitted.
    // Any other code is told with its number.
    if (PortIsMissing(error)) {
        why += NotHere(port) + L". ";
    } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        why += L"Port " + port +
               WideFromUtf8(
                   " je obsazen: drží jej jiný program (ukončete jej a přenos spusťte znovu), "
                   "nebo k němu nemáte přístup. ");
    } else {
        why += L"Port " + port + WideFromUtf8(" nelze otevřít (chyba Windows ") +
               std::to_wstring(error) + L"). ";
    }
    if (!attempt.lostChoice.empty()) {
        why += L"Port " + BarePortName(WideFromAnsi(attempt.lostChoice)) +
               WideFromUtf8(", dříve zvolený místo portu ") + set +
               WideFromUtf8(", tu také není. ");
    }
    return why + PresentPortsText() +
           WideFromUtf8(
               " Port se nastavuje v souboru %WINDIR%\\win.ini, oddíl [ZEL], řádek "
               "Port= (Port=3 je COM3).");
}

std::wstring SubstitutePort(const std::string& portName, const std::string& substitute,
                            Substitute outcome) {
    std::wstring missing = NotHere(BarePortName(WideFromAnsi(portName)));
    std::wstring port = BarePortName(WideFromAnsi(substitute));
    return outcome == Substitute::kOpened
               ? missing + WideFromUtf8("; použit port ") + port +
                     WideFromUtf8(", zvolený pro něj dříve.")
               : missing + WideFromUtf8(", místo něj byl zvolen port ") + port + L". ";
}

void HoldPortRefusal(const PortAttempt& attempt, DWORD error) {
    refusal = HeldRefusal{attempt, error};
}

bool TakePortRefusal(PortAttempt& attempt, DWORD& error) {
    // std::exchange empties the slot in the same step, so a refusal taken here cannot also be told
    // by ExplainHeldPortRefusal.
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
