// The udev rule suggested for a device only its owner may open: it must match the adapter the
// name stands for, a stable link resolved, and hold after replugging where the adapter can be told.
#include "udev_rule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A sysfs of one USB adapter, ttyUSB0, with the attributes given; and a /dev with its stable link.
class UdevRule : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zeludev-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::path usb = root / "sys/devices/pci0000:00/usb1/1-2";
        fs::path tty = usb / "1-2:1.0/ttyUSB0";
        fs::create_directories(tty);
        fs::create_directories(root / "sys/class/tty");
        fs::create_directory_symlink(tty, root / "sys/class/tty/ttyUSB0");
        fs::create_symlink(tty, tty / "device");
        fs::create_directories(root / "dev/serial/by-id");
        std::ofstream(root / "dev/ttyUSB0") << "";
        fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_X_A1-if00-port0");
        adapter = usb;
    }
    void TearDown() override { fs::remove_all(root); }
    void Attribute(const char* name, const std::string& value) {
        std::ofstream(adapter / name) << value << "\n";
    }
    std::string Rule(const std::string& device) {
        return UdevRuleFor((root / device).string(), (root / "sys").string());
    }
    fs::path root;
    fs::path adapter;
};

TEST_F(UdevRule, MatchesTheAdapterWhateverNameItIsGiven) {
    struct Case {
        std::string serial;  // "-": the adapter has none
        std::string expected;
    };
    const std::string access = "GROUP=\"dialout\", MODE=\"0660\"";
    const Case cases[] = {
        {"A1",
         "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
         "ATTRS{serial}==\"A1\", " +
             access},
        {"-",
         "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", " + access},
        // A serial that cannot stand between quotes is left out, not cut into the rule.
        {"A\"1",
         "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", " + access},
    };
    Attribute("idVendor", "0403");
    Attribute("idProduct", "6001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        fs::remove(adapter / "serial");
        if (c.serial != "-") {
            Attribute("serial", c.serial);
        }
        EXPECT_EQ(Rule("dev/serial/by-id/usb-FTDI_X_A1-if00-port0"), c.expected);
        EXPECT_EQ(Rule("dev/ttyUSB0"), c.expected);
    }
}

TEST_F(UdevRule, WithoutAnAdapterTheKernelsNameOfTheResolvedLink) {
    const std::string expected = "KERNEL==\"ttyUSB0\", GROUP=\"dialout\", MODE=\"0660\"";
    EXPECT_EQ(Rule("dev/serial/by-id/usb-FTDI_X_A1-if00-port0"), expected);
    Attribute("idVendor", "0403");  // a vendor alone does not tell the adapter
    EXPECT_EQ(Rule("dev/ttyUSB0"), expected);
    EXPECT_EQ(Rule("dev/ttyS0"), "KERNEL==\"ttyS0\", GROUP=\"dialout\", MODE=\"0660\"");
}

}  // namespace
