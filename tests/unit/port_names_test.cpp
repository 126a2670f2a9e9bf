// The port's name from the setting, and the device the Linux layer maps each name to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "port.h"
#include "port_names.h"

namespace fs = std::filesystem;

namespace {

class PortNames : public ::testing::Test {
  protected:
    void SetUp() override {
        path = fs::temp_directory_path() / ("zelports-" + std::to_string(getpid()) + ".ini");
        setenv("ZEL_INI", path.c_str(), 1);
    }
    void TearDown() override {
        fs::remove(path);
        unsetenv("ZEL_INI");
        unsetenv("ZEL_COM12");
    }
    void Write(const std::string& text) { std::ofstream(path) << text; }
    fs::path path;
};

// Adapters often get COM10 and above: a two-digit setting names that port, not "COM:".
TEST_F(PortNames, SettingOfTenAndAboveNamesItsPortInDecimal) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "COM1"},         {"Port=3", "COM3"},   {"Port=9", "COM9"},     {"Port=0", "COM0"},
        {"Port=10", "COM10"}, {"Port=12", "COM12"}, {"Port=256", "COM256"}, {"Port=-1", "COM/"},
    };
    for (const auto& [setting, name] : cases) {
        SCOPED_TRACE(setting);
        Write(std::string("[ZEL]\n") + setting + "\n");
        EXPECT_EQ(PortName(), name);
    }
}

// COMn maps like COM1: the variable, then [Ports], then /dev/ttyS<n-1>. A name that is no
// port's number has no default device.
TEST_F(PortNames, EveryNumberedPortMapsLikeTheFirst) {
    Write("[ZEL]\nPort=12\n");
    struct Case {
        const char* name;
        bool isPort;
        const char* device;
    };
    const Case cases[] = {
        {"COM1", true, "/dev/ttyS0"},
        {"COM9", true, "/dev/ttyS8"},
        {"COM12", true, "/dev/ttyS11"},
        {"COM256", true, "/dev/ttyS255"},
        {"COM0", true, ""},
        {"COM:", true, ""},
        {"COM012", false, ""},
        {"COM1x", false, ""},
        {"COMX12", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPortName(c.name), c.isPort);
        if (c.isPort) {
            PortDevice device = DeviceOfPort(c.name);
            EXPECT_EQ(device.path, c.device);
            EXPECT_EQ(device.mapping, *c.device ? PortMapping::Default : PortMapping::None);
        }
    }
    Write("[ZEL]\nPort=12\n[Ports]\nCOM12=/dev/ttyUSB3\n");
    EXPECT_EQ(DeviceOfPort("COM12").path, "/dev/ttyUSB3");
    EXPECT_EQ(DeviceOfPort("COM12").mapping, PortMapping::Settings);
    setenv("ZEL_COM12", "/dev/ttyACM0", 1);
    EXPECT_EQ(DeviceOfPort("COM12").path, "/dev/ttyACM0");
    EXPECT_EQ(DeviceOfPort("COM12").mapping, PortMapping::Environment);
}

}  // namespace
