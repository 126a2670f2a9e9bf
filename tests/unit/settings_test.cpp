// Reading the settings file as GetProfileIntA reads WIN.INI.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "profile.h"
#include "settings.h"
#include "win32.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = fs::temp_directory_path() / ("zelini-" + std::to_string(getpid()) + ".ini");
        setenv("ZEL_INI", path.c_str(), 1);
    }
    void TearDown() override {
        fs::remove(path);
        unsetenv("ZEL_INI");
    }
    void Write(const std::string& text) { std::ofstream(path) << text; }
    fs::path path;
};

TEST_F(SettingsFile, NumbersAsTheProfileReadsThem) {
    Write(
        "; a comment\n"
        "[Other]\nPort=9\n"
        "[zel]\n"
        "port=3\n"
        "HINT = 0 ; off\n"
        "Bios=010\n"
        "Debug=  -12abc\n"
        "Empty=\n"
        "Word=abc\n"
        "Port=7\n");
    const std::tuple<const char*, INT, UINT> cases[] = {
        {"Port", 1, 3},   // names without regard to case; the first one counts
        {"Hint", 1, 0},   // blanks around and a comment after
        {"Bios", 2, 10},  // decimal, not octal
        {"Debug", 0, static_cast<UINT>(-12)},
        {"Empty", 5, 5},  // empty value: the default
        {"Word", 5, 0},   // no digits: 0
        {"Missing", 1000, 1000},
    };
    for (auto [key, def, expected] : cases) {
        EXPECT_EQ(GetProfileIntA("ZEL", key, def), expected) << key;
    }
}

TEST_F(SettingsFile, MissingFileGivesDefaults) {
    EXPECT_EQ(GetProfileIntA("ZEL", "Port", 1), 1u);
    EXPECT_EQ(ReadSetting("Bios", 2), 2);
    EXPECT_TRUE(HintIsOn());
}

TEST_F(SettingsFile, HintIsOnOnlyAtOne) {
    for (auto [value, on] : {std::pair{"1", true}, {"2", false}, {"0", false}, {"", true}}) {
        Write(std::string("[ZEL]\nHint=") + value + "\n");
        EXPECT_EQ(HintIsOn(), on) << value;
    }
}

TEST(ProfileNumber, Rule) {
    EXPECT_EQ(ProfileNumber("  42"), 42u);
    EXPECT_EQ(ProfileNumber("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(ProfileNumber("12x3"), 12u);
    EXPECT_EQ(ProfileNumber("x"), 0u);
    EXPECT_EQ(ProfileNumber("-"), 0u);
}

TEST(ProfileEntry, OneLineChangesAndTheRestStays) {
    const std::pair<std::string, std::string> cases[] = {
        // No file yet.
        {"", "[Ports]\nCOM1=/dev/ttyUSB0\n"},
        // No such section: added at the end, after a blank line.
        {"; mine\n[ZEL]\nPort=1", "; mine\n[ZEL]\nPort=1\n\n[Ports]\nCOM1=/dev/ttyUSB0\n"},
        // The key replaced in place, whatever its case and blanks; comments kept.
        {"[ports]\n; adapter\n com1 = /dev/ttyS0 ; old\nCOM2=/dev/x\n[ZEL]\nHint=0\n",
         "[ports]\n; adapter\nCOM1=/dev/ttyUSB0\nCOM2=/dev/x\n[ZEL]\nHint=0\n"},
        // A new key after the section's last entry, not after the blank lines that follow it.
        {"[Ports]\nCOM2=/dev/x\n\n[ZEL]\nCOM1=3\n",
         "[Ports]\nCOM2=/dev/x\nCOM1=/dev/ttyUSB0\n\n[ZEL]\nCOM1=3\n"},
        // The line the reader takes, also in a second section of that name.
        {"[Ports]\n[Other]\n[Ports]\nCOM1=/dev/y\n",
         "[Ports]\n[Other]\n[Ports]\nCOM1=/dev/ttyUSB0\n"},
        // Windows line ends stay Windows line ends.
        {"[Ports]\r\nCOM2=/dev/x\r\n", "[Ports]\r\nCOM2=/dev/x\r\nCOM1=/dev/ttyUSB0\r\n"},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(WithProfileEntry(before, "Ports", "COM1", "/dev/ttyUSB0"), after) << before;
    }
}

TEST_F(SettingsFile, WrittenEntryIsReadBackAndTheFolderIsMade) {
    fs::path nested = path.parent_path() / ("zelini-" + std::to_string(getpid())) / "a" / "w.ini";
    setenv("ZEL_INI", nested.c_str(), 1);
    std::string why;
    ASSERT_TRUE(WriteProfileEntry("Ports", "COM3", "/dev/serial/by-id/usb-x", why)) << why;
    ASSERT_TRUE(WriteProfileEntry("Ports", "COM3", "/dev/ttyACM0", why)) << why;
    EXPECT_EQ(ReadProfileValue("ports", "com3"), "/dev/ttyACM0");
    std::ifstream file(nested);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "[Ports]\nCOM3=/dev/ttyACM0\n");
    fs::remove_all(nested.parent_path().parent_path());
}

TEST_F(SettingsFile, FifoIsNeitherReadNorReplaced) {
    // Opening a FIFO to read would wait for a writer for ever.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadProfileValue("ZEL", "Port"), std::nullopt);
    EXPECT_EQ(GetProfileIntA("ZEL", "Port", 1), 1u);
    std::string why;
    EXPECT_FALSE(WriteProfileEntry("Ports", "COM1", "/dev/ttyUSB0", why));
    EXPECT_EQ(why, "není to obyčejný soubor");
    EXPECT_TRUE(fs::is_fifo(path));
}

}  // namespace
