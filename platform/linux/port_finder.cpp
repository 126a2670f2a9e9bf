#include "port_finder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port_names.h"
#include "profile.h"
#include "terminal.h"
#include "ui.h"

namespace {

std::string DeviceFolder() {
    const char* root = std::getenv("ZEL_DEVICES");
    return root != nullptr && *root != '\0' ? root : "/dev";
}

// The names in `folder` that start with `prefix`; with a prefix in the order of the numbers
// after it (ttyUSB2 before ttyUSB10). A name that would not survive a line of the settings file is
// left out.
std::vector<std::string> NamesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.rfind(prefix, 0) == 0 && name != "." && name != ".." &&
                name.find_first_of("\r\n") == std::string::npos) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return !prefix.empty() && a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

bool IsPresent(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The key must read back as itself from a "key=value" line.
bool UsableAsKey(const std::string& portName) {
    return !portName.empty() && portName.find_first_of("=:;#[] \t") == std::string::npos;
}

void Say(const std::string& utf8) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, TerminalText(utf8).c_str());
}

// Offers `devices` below `why`; the choice goes into [Ports] and holds for this run, and the
// person is told so.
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

}  // namespace

std::vector<SerialDevice> FindSerialDevices() {
    std::vector<SerialDevice> devices;
    std::string root = DeviceFolder();
    std::string byId = root + "/serial/by-id";
    for (const std::string& name : NamesIn(byId, "")) {
        std::string path = byId + "/" + name;
        char* target = realpath(path.c_str(), nullptr);
        if (target != nullptr && IsPresent(path)) {
            devices.push_back({path, target});
        }
        std::free(target);
    }
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        for (const std::string& name : NamesIn(root, prefix)) {
            if (IsPresent(root + "/" + name)) {
                devices.push_back({root + "/" + name, ""});
            }
        }
    }
    return devices;
}

std::string CanonicalPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string canonical = resolved != nullptr ? resolved : path;
    std::free(resolved);
    return canonical;
}

std::vector<SerialDevice> AdaptersBesides(const std::string& used) {
    std::string usedDevice = CanonicalPath(used);
    std::vector<SerialDevice> found = FindSerialDevices();
    std::vector<SerialDevice> adapters;
    for (const SerialDevice& device : found) {
        std::string itself = device.target.empty() ? CanonicalPath(device.path) : device.target;
        bool linked = device.target.empty() &&
                      std::any_of(found.begin(), found.end(),
                                  [&](const SerialDevice& link) { return link.target == itself; });
        if (itself != usedDevice && !linked) {
            adapters.push_back(device);
        }
    }
    return adapters;
}

bool CanAskForDevice(const std::string& portName) {
    return CurrentUiMode().answerList != nullptr && UsableAsKey(portName);
}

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

std::optional<std::string> ChooseAnotherDevice(const std::string& portName,
                                               const std::string& used) {
    return AskAndKeep(portName, "Z portu " + portName + " (zařízení\n" + used + ")\nnepřišlo nic.",
                      AdaptersBesides(used));
}
