// Reading the settings file as GetProfileIntA reads WIN.INI.
#include <gtest/gtest.h>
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

}  // namespace
