// The serial devices offered when a port's own device is not there, in the order offered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "port_finder.h"

namespace fs = std::filesystem;

namespace {

TEST(PortFinder, StableNamesFirstThenAdaptersInTheirNumbersOrder) {
    // The devices are plain files under a temporary folder named with the process id, so parallel
    // runs do not meet, and ZEL_DEVICES points FindSerialDevices at it.
    fs::path root = fs::temp_directory_path() / ("zeldev-" + std::to_string(getpid()));
    fs::create_directories(root / "serial" / "by-id");
    for (const char* device : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "console"}) {
        std::ofstream(root / device) << "";
    }
    fs::create_directory(root / "ttyUSB3");  // a folder is no device
    fs::create_symlink(root / "ttyUSB2", root / "serial" / "by-id" / "usb-b");
    fs::create_symlink(root / "ttyACM0", root / "serial" / "by-id" / "usb-a");
    fs::create_symlink(root / "ttyUSB9", root / "serial" / "by-id" / "usb-gone");  // dangling
    setenv("ZEL_DEVICES", root.c_str(), 1);

    std::vector<std::pair<std::string, std::string>> found;
    for (const SerialDevice& device : FindSerialDevices()) {
        found.emplace_back(device.path, device.target);
    }
    std::string r = root.string();
    // The by-id links come first, sorted by link name and each with its target; then the devices
    // themselves with an empty target, ttyUSB by number so 2 precedes 10, then ttyACM; ttyS0,
    // console, the folder and the dangling link are not offered.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {r + "/serial/by-id/usb-a", r + "/ttyACM0"},
                         {r + "/serial/by-id/usb-b", r + "/ttyUSB2"},
                         {r + "/ttyUSB2", ""},
                         {r + "/ttyUSB10", ""},
                         {r + "/ttyACM0", ""},
                     }));
    unsetenv("ZEL_DEVICES");
    fs::remove_all(root);
}

}  // namespace
