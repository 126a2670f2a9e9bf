// Asking a person which serial device a port name is: for the program, after the port would
// not open because its device is not there, or after nothing came from it (the own calls
// ChoosePresentPortInstead and ChooseAnotherPortAndTryAgain). Opening a port never asks. The
// devices offered are port_finder.h's; the choice is kept in [Ports].
#include <cstdio>
#include <optional>
#include <vector>

#include "own_calls.h"
#include "port_explanation.h"
#include "port_finder.h"
#include "port_names.h"
#include "profile.h"
#include "terminal.h"
#include "text_boundary.h"
#include "ui.h"

namespace {

void Say(const std::string& utf8) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, TerminalText(utf8).c_str());
}

// Offers `devices` below `why`; the choice goes into [Ports] and holds for this run, and the
// person is told so. The chosen device, or nothing when nobody chose one.
std::optional<std::string> AskAndKeep(const std::string& portName, const std::string& why,
                                      const std::vector<SerialDevice>& devices) {
    if (!CanAskForDevice(portName) || devices.empty()) {
        return std::nullopt;
    }
    const UiMode& mode = CurrentUiMode();
    std::string settings = SettingsPath();
    ListQuestion list;
    list.title = "Sériový port " + portName;
    list.text = why +
                "\n\nVyberte sériové zařízení, ke kterému je připojen ZEL.\nVolba se zapíše do "
                "oddílu [Ports] souboru\n" +
                settings + "\na platí i příště.";
    list.columns = {"Zařízení", "Připojeno jako"};
    for (const SerialDevice& device : devices) {
        list.rows.push_back({device.path, device.target});
    }
    std::optional<size_t> chosen = mode.answerList(list);
    if (!chosen) {
        return std::nullopt;
    }
    const std::string& device = devices[*chosen].path;
    UseDeviceInThisRun(portName, device);
    std::string failure;
    if (WriteProfileEntry("Ports", portName, device, failure)) {
        Say(portName + "=" + device + " zapsáno do [Ports] v " + settings);
    } else {
        Say(portName + "=" + device + " nelze zapsat do " + settings + ": " + failure +
            "; platí jen pro tento běh");
    }
    return device;
}

// Asks which device `portName` is, its own device `missing` (empty: none mapped) being absent;
// `fromSettings` when [Ports] named it. Each adapter is offered once.
std::optional<std::string> ChooseSerialDevice(const std::string& portName,
                                              const std::string& missing, bool fromSettings) {
    // Short lines: the desktop's list does not wrap its text, and paths are long.
    std::string why = missing.empty() ? "Port " + portName + " nemá přiřazené zařízení."
                      : fromSettings  ? "Port " + portName + " je podle [Ports] zařízení\n" +
                                           missing + ",\nto ale v počítači není."
                                     : "Port " + portName + " je zařízení\n" + missing +
                                           ",\nto ale v počítači není.";
    return AskAndKeep(portName, why, AdaptersBesides(missing));
}

// Asks which device `portName` is, now that nothing came from its device `used`; only the
// adapters besides it are offered.
std::optional<std::string> ChooseAnotherDevice(const std::string& portName,
                                               const std::string& used) {
    return AskAndKeep(portName, "Z portu " + portName + " (zařízení\n" + used + ")\nnepřišlo nic.",
                      AdaptersBesides(used));
}

}  // namespace

// The refusal of the last opening is held until now: a device chosen in its place takes it
// back, and without a choice it is told as it would have been. ZEL_<name> is the person's own
// to mend: told, never asked.
bool ChoosePresentPortInstead(const std::string& portName) {
    std::optional<RefusedPort> refused = TakeRefusedPort();
    if (!refused) {
        return false;
    }
    if (refused->portName == Utf8FromAnsi(portName) && DeviceIsMissing(refused->err) &&
        refused->device.mapping != PortMapping::Environment &&
        ChooseSerialDevice(refused->portName, refused->device.path,
                           refused->device.mapping == PortMapping::Settings)) {
        return true;
    }
    TellRefusedPort(*refused);
    return false;
}

bool ChooseAnotherPortAndTryAgain() {
    std::optional<SilentPort> silent = TakeSilentPortOffer();
    if (!silent) {
        return false;
    }
    std::optional<std::string> chosen = ChooseAnotherDevice(silent->portName, silent->device);
    if (!chosen) {
        return false;
    }
    std::string question = "Zkusit přenos hned znovu přes port " + silent->portName +
                           " (zařízení " + *chosen +
                           ")?\n\nAno: nový pokus, nejprve znovu spusťte přenos v ZELu.\nNe: "
                           "skončit; volba platí od příštího spuštění.";
    return MessageBoxA(nullptr, AnsiFromUtf8(question).c_str(),
                       AnsiFromUtf8("Sériový port " + silent->portName).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}
