#include "udev_rule.h"

#include <fstream>

#include "port_finder.h"

namespace {

// The first line of a sysfs attribute; empty when it is missing or could not stand between the
// quotes of a rule.
std::string Attribute(const std::string& folder, const char* name) {
    std::ifstream file(folder + "/" + name);
    std::string value;
    std::getline(file, value);
    for (char c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
            return "";
        }
    }
    return value;
}

std::string Quoted(const std::string& key, const std::string& value) {
    return key + "==\"" + value + "\", ";
}

}  // namespace

std::string UdevRuleFor(const std::string& device, const std::string& sysfs) {
    const std::string access = "GROUP=\"dialout\", MODE=\"0660\"";
    std::string resolved = CanonicalPath(device);
    std::string kernelName = resolved.substr(resolved.find_last_of('/') + 1);
    // The USB device is an ancestor of the tty's device in sysfs; the first folder on the way
    // up with a vendor and a product is the adapter.
    std::string root = CanonicalPath(sysfs);
    std::string folder = CanonicalPath(root + "/class/tty/" + kernelName + "/device");
    for (; folder.size() > root.size() && folder.rfind(root + "/", 0) == 0;
         folder = folder.substr(0, folder.find_last_of('/'))) {
        std::string vendor = Attribute(folder, "idVendor");
        std::string product = Attribute(folder, "idProduct");
        if (!vendor.empty() && !product.empty()) {
            std::string serial = Attribute(folder, "serial");
            return "SUBSYSTEM==\"tty\", " + Quoted("ATTRS{idVendor}", vendor) +
                   Quoted("ATTRS{idProduct}", product) +
                   (serial.empty() ? "" : Quoted("ATTRS{serial}", serial)) + access;
        }
    }
    return Quoted("KERNEL", kernelName) + access;
}
