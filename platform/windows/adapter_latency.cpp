/*
 * Finds the FTDI adapter behind a serial port by its bare port name and explains a slow latency
 * timer. In a run where a person is asked, it also holds a fix in the file-wide `held`. The calls
 * come in order: AdviseOnLatency sets the hold, PortClosedForLatencyFix marks the port closed, and
 * OfferHeldLatencyFix after a box asks the person and, on Ano, starts the program elevated. That
 * elevated run calls SetLatencyTimerToOne, which checks the key's shape and its PortName before
 * writing the value.
 */
#include "adapter_latency.h"

#include <cwchar>

#include "czech_buttons.h"
#include "explanation.h"
#include "latency_cost.h"
#include "scripted.h"
#include "serial_devices.h"
#include "text_boundary.h"
#include "wide_text.h"

namespace {

// What the offer needs later: the registry instance for the elevated run, the port for the texts,
// and the timer that was found.
struct HeldFix {
    std::wstring instance;  // FTDIBUS\<device>\<instance>
    std::wstring port;      // COM7
    int timerMs = 0;
    bool portClosed = false;
};

// At most one fix is held; a later AdviseOnLatency for a slow adapter replaces it, and the offer
// clears it.
std::optional<HeldFix> held;

// Both names are reduced to the bare port, so COM7 and \\.\COM7 match. An adapter without a
// latency timer value is passed over.
std::optional<SerialDevice> AdapterOf(const std::string& portName) {
    std::wstring wanted = BarePortName(WideFromAnsi(portName));
    for (const SerialDevice& device : FindSerialDevices(L"FTDIBUS")) {
        if (device.portName == wanted && device.latencyTimer) {
            return device;
        }
    }
    return std::nullopt;
}

// The program itself, elevated, with the switch; its exit status, or why it did not run
// (ERROR_CANCELLED: the person refused the elevation).
DWORD RunElevated(const std::wstring& instance) {
    if (instance.find(L'"') != std::wstring::npos) {
        return ERROR_INVALID_PARAMETER;  // it could not be quoted as one argument
    }
    // The buffer holds the longest wide path. A length that fills it means the name was cut off,
    // and the error Windows set is returned.
    std::wstring self(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0 || length >= self.size()) {
        return GetLastError();
    }
    self.resize(length);
    std::wstring parameters = std::wstring(kLatencyFixSwitch) + L" \"" + instance + L"\"";
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    // NOCLOSEPROCESS hands back the process handle to wait on, NOASYNC finishes the launch before
    // returning, and FLAG_NO_UI keeps the shell from showing its own error boxes.
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    run.lpVerb = L"runas";
    run.lpFile = self.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_HIDE;
    if (!ShellExecuteExW(&run)) {
        return GetLastError();
    }
    if (run.hProcess == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    // A run still going after 60 s counts as ERROR_TIMEOUT; otherwise the status is the child's
    // exit code.
    DWORD status = ERROR_TIMEOUT;
    if (WaitForSingleObject(run.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(run.hProcess, &status);
    }
    CloseHandle(run.hProcess);
    return status;
}

std::string ByHand(const std::string& port) {
    return "Nastavte ho ve Správci zařízení: vlastnosti portu " + port +
           ", Nastavení portu (Port Settings), Upřesnit (Advanced), Latency Timer 1 ms.";
}

}  // namespace

std::optional<int> ReadLatencyTimer(const std::string& portName) {
    if (std::optional<SerialDevice> adapter = AdapterOf(portName)) {
        return static_cast<int>(*adapter->latencyTimer);
    }
    return std::nullopt;
}

std::string SlowAdapterAdvice(const std::string& portName, int timerMs, uint32_t baud) {
    // A timer at or below kSlowLatencyMs, or a baud of 0, needs no advice and gets the empty
    // string that callers test for.
    if (timerMs <= kSlowLatencyMs || baud == 0) {
        return "";
    }
    std::string port = Utf8FromWide(BarePortName(WideFromAnsi(portName)));
    return "Adaptér USB portu " + port + " předává přijaté bajty se zpožděním až " +
           std::to_string(timerMs) + " ms (LatencyTimer): " + LatencyCostText(timerMs, baud) +
           " Napravíte to ve Správci zařízení: vlastnosti portu " + port +
           ", Nastavení portu (Port Settings), Upřesnit (Advanced), Latency Timer 1 ms.";
}

void AdviseOnLatency(const std::string& portName, uint32_t baud) {
    std::optional<SerialDevice> adapter = AdapterOf(portName);
    if (!adapter) {
        return;
    }
    int timer = static_cast<int>(*adapter->latencyTimer);
    if (std::string advice = SlowAdapterAdvice(portName, timer, baud); !advice.empty()) {
        ExplainFailure(advice);
        // A scripted run only gets the explanation; no fix is held, so no box will offer it.
        if (!ScriptedRun()) {
            held = HeldFix{adapter->instance, adapter->portName, timer};
        }
    }
}

void PortClosedForLatencyFix() {
    if (held) {
        held->portClosed = true;
    }
}

void OfferHeldLatencyFix() {
    if (!held || !held->portClosed) {
        return;
    }
    // The hold is dropped before the box, so the fix is offered once; Ne or a failed run does not
    // bring it back.
    HeldFix fix = *held;
    held.reset();
    std::string port = Utf8FromWide(fix.port);
    std::wstring caption = WideFromUtf8("Adaptér USB portu " + port);
    std::wstring offer = WideFromUtf8(
        "Adaptér USB portu " + port + " předává přijaté bajty se zpožděním až " +
        std::to_string(fix.timerMs) +
        " ms, a přenosy jsou proto pomalejší.\n\nNastavit jeho časovač latence (LatencyTimer) "
        "na 1 ms? Windows se zeptá na svolení správce; nové nastavení platí, až adaptér odpojíte "
        "a znovu připojíte.");
    if (MessageBoxWithCzechButtons(nullptr, offer.c_str(), caption.c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) != IDYES) {
        return;
    }
    DWORD status = RunElevated(fix.instance);
    std::string told;
    UINT style = MB_OK | MB_ICONEXCLAMATION;
    if (status == ERROR_SUCCESS) {
        told = "Časovač latence adaptéru USB portu " + port +
               " je nastaven na 1 ms. Odpojte adaptér a znovu ho připojte: nové nastavení platí "
               "až od dalšího připojení.";
        style = MB_OK | MB_ICONINFORMATION;
    } else if (status == ERROR_CANCELLED) {
        told = "Časovač latence nebyl změněn: Windows nedal svolení správce. " + ByHand(port);
    } else {
        told = "Časovač latence se nepodařilo nastavit (chyba Windows " + std::to_string(status) +
               "). " + ByHand(port);
    }
    MessageBoxWithCzechButtons(nullptr, WideFromUtf8(told).c_str(), caption.c_str(), style);
}

DWORD SetLatencyTimerToOne(const std::wstring& instance) {
    // Only an FTDI adapter's instance key: three names below Enum, the first FTDIBUS.
    size_t first = instance.find(L'\\');
    size_t second = first == std::wstring::npos ? first : instance.find(L'\\', first + 1);
    // The key must be exactly FTDIBUS\<device>\<instance> with each part non-empty. FTDIBUS\X\0000
    // passes, while FTDIBUS\\0000 or FTDIBUS\X\0000\Y is refused before the registry is touched.
    if (first == std::wstring::npos || second == std::wstring::npos ||
        _wcsicmp(instance.substr(0, first).c_str(), L"FTDIBUS") != 0 || second == first + 1 ||
        second + 1 >= instance.size() || instance.find(L'\\', second + 1) != std::wstring::npos) {
        return ERROR_INVALID_PARAMETER;
    }
    std::wstring path = L"SYSTEM\\CurrentControlSet\\Enum\\" + instance + L"\\Device Parameters";
    HKEY parameters;
    LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0,
                                   KEY_QUERY_VALUE | KEY_SET_VALUE, &parameters);
    if (opened != ERROR_SUCCESS) {
        return static_cast<DWORD>(opened);
    }
    // An adapter's parameters name its port; a key without one is no serial adapter.
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(parameters, L"PortName", nullptr, &type, nullptr, &size);
    // A PortName that is not a string, or that holds at most its terminator, counts as no port, so
    // nothing is written.
    if (status == ERROR_SUCCESS && (type != REG_SZ || size <= sizeof(wchar_t))) {
        status = ERROR_FILE_NOT_FOUND;
    }
    if (status == ERROR_SUCCESS) {
        DWORD oneMs = 1;
        status = RegSetValueExW(parameters, L"LatencyTimer", 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&oneMs), sizeof oneMs);
    }
    // The key is closed on every path once opened, and the returned status is the query's or the
    // write's.
    RegCloseKey(parameters);
    return static_cast<DWORD>(status);
}
