/*
 * Lists the serial devices under one folder, /dev or the one ZEL_DEVICES names: first the by-id
 * links, each with the real device it resolves to, then the ttyUSB and ttyACM nodes.
 * AdaptersBesides leaves out the device in use, comparing resolved paths. It also leaves out any
 * plain node that a link already points to, so each adapter is offered once, by its stable link
 * where it has one. Each call reads the folder afresh and keeps nothing.
 */
#include "port_finder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace {

// An empty ZEL_DEVICES counts as unset.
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
            // The dot entries only match the empty prefix of the by-id listing.
            if (name.rfind(prefix, 0) == 0 && name != "." && name != ".." &&
                name.find_first_of("\r\n") == std::string::npos) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // With a prefix, a shorter name sorts first, so ttyUSB2 (7 characters) comes before ttyUSB10
    // (8), and names of equal length sort as text. The by-id names sort as text only.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return !prefix.empty() && a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

bool IsPresent(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<SerialDevice> FindSerialDevices() {
    std::vector<SerialDevice> devices;
    std::string root = DeviceFolder();
    std::string byId = root + "/serial/by-id";
    for (const std::string& name : NamesIn(byId, "")) {
        std::string path = byId + "/" + name;
        // A dangling link resolves to null and is skipped; realpath's buffer is freed below in
        // either case.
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
    // A path that does not resolve stands for itself.
    std::string canonical = resolved != nullptr ? resolved : path;
    std::free(resolved);
    return canonical;
}

std::vector<SerialDevice> AdaptersBesides(const std::string& used) {
    std::string usedDevice = CanonicalPath(used);
    std::vector<SerialDevice> found = FindSerialDevices();
    std::vector<SerialDevice> adapters;
    for (const SerialDevice& device : found) {
        // A plain node is dropped when a link resolves to it: with by-id/x pointing to
        // /dev/ttyUSB0, only the link is kept.
        std::string itself = device.target.empty() ? CanonicalPath(device.path) : device.target;
        bool linked = device.target.empty() &&
                      std::any_of(found.begin(), found.end(),
                                  [&](const SerialDevice& link) { return link.target == itself; });
        // Both sides are resolved, so naming the used device by link or by node leaves out the
        // same adapter.
        if (itself != usedDevice && !linked) {
            adapters.push_back(device);
        }
    }
    return adapters;
}
