#include "port_explanation.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "explanation.h"
#include "port_finder.h"
#include "profile.h"
#include "udev_rule.h"

namespace {

struct OpenedPort {
    std::string name;
    PortDevice device{"", PortMapping::None};
    DWORD baud = 0;
    bool read = false;   // a read was made on it
    bool heard = false;  // and some byte came
    bool told = false;
    bool offer = false;  // the adapters besides it may be offered after the box
};

OpenedPort opened;
std::optional<RefusedPort> refused;

std::string MappingSource(const std::string& portName, PortMapping mapping) {
    switch (mapping) {
        case PortMapping::Environment:
            return "podle proměnné ZEL_" + portName;
        case PortMapping::Settings:
            return "podle [Ports] v " + SettingsPath();
        default:
            return "výchozí";
    }
}

std::string PortAndDevice(const std::string& portName, const PortDevice& device) {
    return portName + " je zařízení " + device.path + " (" +
           MappingSource(portName, device.mapping) + ")";
}

// How the person names the right device: the variable wins over [Ports] where it is set.
std::string HowToChoose(const std::string& portName, PortMapping mapping,
                        const std::string& example) {
    if (mapping == PortMapping::Environment) {
        return "Proměnná ZEL_" + portName +
               " má přednost: nastavte ji na zařízení, ke kterému je "
               "připojen ZEL, např. ZEL_" +
               portName + "=" + example + ".";
    }
    return "Zařízení, ke kterému je připojen ZEL, zapište do oddílu [Ports] souboru " +
           SettingsPath() + " řádkem " + portName + "=" + example +
           ", nebo je nastavte "
           "proměnnou ZEL_" +
           portName + ".";
}

std::string AdapterList(const std::vector<SerialDevice>& adapters) {
    std::string list;
    for (const SerialDevice& adapter : adapters) {
        list += (list.empty() ? "" : ", ") + adapter.path +
                (adapter.target.empty() ? "" : " (" + adapter.target + ")");
    }
    return list;
}

// What is plugged in instead of the missing device, and how to choose it.
std::string WhatIsThere(const std::string& portName, const PortDevice& device) {
    std::vector<SerialDevice> adapters = AdaptersBesides(device.path);
    if (adapters.empty()) {
        return "Není připojen žádný sériový adaptér: připojte kabel ZELa a spusťte program "
               "znovu.";
    }
    return "Připojené sériové adaptéry: " + AdapterList(adapters) + ". " +
           HowToChoose(portName, device.mapping, adapters.front().path);
}

// What gives the user access: joining the device's group, where that group may open it and
// is not root's; otherwise only the owner may, and a udev rule must give the device a group.
std::string AccessRemedy(const std::string& device) {
    struct stat info;
    bool known = stat(device.c_str(), &info) == 0;
    if (!known || (info.st_gid != 0 && (info.st_mode & 060) == 060)) {
        const group* owners = known ? getgrgid(info.st_gid) : nullptr;
        std::string name = owners != nullptr ? owners->gr_name
                           : known           ? std::to_string(info.st_gid)
                                             : "dialout";
        return "přidejte se do skupiny " + name + " (sudo usermod -aG " + name +
               " $USER) a přihlaste se znovu";
    }
    const passwd* owner = getpwuid(info.st_uid);
    return "otevřít je smí jen jeho vlastník " +
           (owner != nullptr ? owner->pw_name : std::to_string(info.st_uid)) +
           "; přístup dá pravidlo udev, např. řádek " + UdevRuleFor(device, "/sys") +
           " v souboru /etc/udev/rules.d/50-zel.rules; pak se přidejte do skupiny dialout (sudo "
           "usermod -aG dialout $USER) a přihlaste se znovu";
}

}  // namespace

bool DeviceIsMissing(int err) {
    return err == ENOENT || err == ENOTDIR || err == ENXIO || err == ENODEV || err == EIO;
}

void ExplainRefusedPort(const std::string& portName, const PortDevice& device, int err) {
    refused = RefusedPort{portName, device, err};
}

std::optional<RefusedPort> TakeRefusedPort() {
    return std::exchange(refused, std::nullopt);
}

void TellRefusedPort(const RefusedPort& refusal) {
    const std::string& portName = refusal.portName;
    const PortDevice& device = refusal.device;
    int err = refusal.err;
    if (device.path.empty()) {
        ExplainFailure("Port " + portName + " nemá přiřazené zařízení. " +
                       WhatIsThere(portName, device));
        return;
    }
    std::string line = PortAndDevice(portName, device);
    switch (DeviceIsMissing(err) ? ENOENT : err) {
        case ENOENT:
            line += ", to ale v počítači není. " + WhatIsThere(portName, device);
            break;
        case EACCES:
        case EPERM:
            line += ": přístup odepřen; " + AccessRemedy(device.path) + ".";
            break;
        case EBUSY:
        case EWOULDBLOCK:
            line += ": je obsazené, drží je otevřené jiný program.";
            break;
        default:
            line += ": systém hlásí chybu " + std::string(std::strerror(err)) + ". " +
                    WhatIsThere(portName, device);
    }
    ExplainFailure(line);
}

void RememberOpenedPort(const std::string& portName, const PortDevice& device) {
    opened = OpenedPort{portName, device};
}

void RememberPortRead(DWORD bytes) {
    opened.read = true;
    opened.heard = opened.heard || bytes > 0;
}

void RememberPortSpeed(DWORD baud) {
    opened.baud = baud;
}

namespace {

// What a person checks when a port that opened stayed silent, in their words: the usual
// first-run causes, none of which the program can see.
std::string WhatToCheck() {
    std::string speed = opened.baud != 0 ? std::to_string(opened.baud) + " Bd, " : "";
    return "Zkontrolujte, že je kabel ZELa zapojený do ZELa i do počítače (a převodník USB, "
           "je-li použit, připojený), že jste v ZELu spustili přenos a že ZEL i program mají "
           "nastavenou stejnou rychlost (program: " +
           speed + "řádek Bios= v oddílu [ZEL] souboru " + SettingsPath() + ").";
}

// When the port was read and nothing ever came: which port and device were listened to
// (once), and what then.
void ExplainUnheardPort() {
    if (!opened.read || opened.heard || opened.told) {
        return;
    }
    opened.told = true;
    std::string silent = "Z portu " + opened.name + " nepřišlo nic; " +
                         PortAndDevice(opened.name, opened.device) + ". ";
    std::vector<SerialDevice> adapters = AdaptersBesides(opened.device.path);
    if (adapters.empty()) {
        ExplainFailure(silent + WhatToCheck());
        return;
    }
    // Where the chooser follows the box, it does what the settings would: no need to tell how.
    opened.offer =
        opened.device.mapping != PortMapping::Environment && CanAskForDevice(opened.name);
    ExplainFailure(silent + "Možná je ZEL připojen k jinému: připojené sériové adaptéry: " +
                   AdapterList(adapters) + ". " +
                   (opened.offer
                        ? std::string("Po tomto hlášení můžete jeden vybrat.")
                        : HowToChoose(opened.name, opened.device.mapping, adapters.front().path)));
}

}  // namespace

std::optional<SilentPort> TakeSilentPortOffer() {
    if (!std::exchange(opened.offer, false)) {
        return std::nullopt;
    }
    return SilentPort{opened.name, opened.device.path};
}

void ExplainPortBeforeBox() {
    if (std::optional<RefusedPort> refusal = TakeRefusedPort()) {
        TellRefusedPort(*refusal);
    }
    ExplainUnheardPort();
}
