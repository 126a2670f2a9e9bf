// The serial port: mapping of names, the line's speed, and the ports that cannot be used.
#include <unistd.h>

#include <cstdlib>

#include "harness.h"

namespace {

class Port : public FlowTest {};

TEST_F(Port, SpeedFollowsBios) {
    WriteFileBytes(dir / "device.txt", "abc");
    for (auto [bios, baud] : {std::pair{0, 19200}, {1, 38400}, {2, 57600}}) {
        settings = "Hint=0\nReadTotalTimeoutConstant_In=150\nBios=" + std::to_string(bios) + "\n";
        Emulator sim = StartEmulator({"send", "device.txt"});
        Run("zelpull", {"got.txt"}, sim.line);
        EXPECT_EQ(FinishEmulator(sim).summary["baud"], baud) << bios;
    }
}

TEST_F(Port, SeventySixThousandEightHundredBaudIsSetNotRounded) {
    SKIP_KNOWN_WINE_GAP("76800 baud becomes 38400");
    WriteFileBytes(dir / "device.txt", "abc");
    settings = "Hint=0\nReadTotalTimeoutConstant_In=150\nBios=3\n";
    Emulator sim = StartEmulator({"send", "device.txt"});
    Run("zelpull", {"got.txt"}, sim.line);
    EXPECT_EQ(FinishEmulator(sim).summary["baud"], 76800);
}

TEST_F(Port, PortSettingPicksTheNameAndPortsSectionMapsIt) {
    SKIP_UNDER_WINE("the [Ports] section of the settings file; Windows has its own COM ports");
    WriteFileBytes(dir / "device.txt", "abc");
    Emulator sim = StartEmulator({"send", "device.txt"});
    settings = "Hint=0\nPort=3\n[Ports]\nCOM3=" + sim.line + "\n";
    RunResult run = Run("zelpull", {"got.txt"});
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "abc");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Soubor byl úspěšně přijat!"});
}

TEST_F(Port, UnusablePortsEndTheRunWithTheirMessage) {
    settings = "Hint=1\n";  // the instruction box must not come
    // Not a serial line.
    RunResult run = Run("zelpull", {"got.txt"}, "/dev/null");
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze číst sériový port COM1!"});
    EXPECT_EQ(run.exitCode, 0);
    // A port name with no mapping fails like a missing device.
    settings = "Hint=0\nPort=0\n";
    RunResult unmapped = Run("zelpull", {"got.txt"});
    EXPECT_EQ(BoxTexts(unmapped),
              std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM0!"});
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
}

TEST_F(Port, MissingDeviceCannotBeOpened) {
    SKIP_KNOWN_WINE_GAP("a missing device behind COM1 fails at GetCommState, not CreateFileA");
    settings = "Hint=1\n";
    RunResult run = Run("zelpull", {"got.txt"}, (dir / "no-such-device").string());
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Port, PortHeldByAnotherProgramIsRefusedEvenForRoot) {
    SKIP_KNOWN_WINE_GAP("a second open of COM1 is not refused");
    WriteFileBytes(dir / "device.txt", "abc");
    Emulator sim = StartEmulator({"--wait", "3", "send", "device.txt"});
    int holder = HoldLine(sim.line);
    ASSERT_GE(holder, 0);
    RunResult run = Run("zelpull", {"got.txt"}, sim.line);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    close(holder);
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
}

// Adapters often get COM10 and above: Port=12 names COM12, which maps like COM1 (on Linux
// ZEL_COM12 and [Ports]; the test's wine prefix leads COM12 to the same line as COM1).
TEST_F(Port, PortTwelveNamesComTwelve) {
    WriteFileBytes(dir / "device.txt", "abc");
    for (bool fromSettings : {false, true}) {
        SCOPED_TRACE(fromSettings);
        if (fromSettings && UnderWine()) {
            continue;
        }
        fs::remove(dir / "got.txt");
        Emulator sim = StartEmulator({"send", "device.txt"});
        settings = "Hint=0\nReadTotalTimeoutConstant_In=150\nPort=12\n";
        if (fromSettings) {
            settings += "[Ports]\nCOM12=" + sim.line + "\n";
        } else {
            environment["ZEL_COM12"] = sim.line;
        }
        RunResult run = Run("zelpull", {"got.txt"}, UnderWine() ? sim.line : "");
        environment.erase("ZEL_COM12");
        FinishEmulator(sim);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "abc");
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Soubor byl úspěšně přijat!"});
    }
}

// A port the person chose once (Windows: HKCU\Software\ZEL\Ports, the setting's port name as
// the value's name) stands in only while the port set is absent, and the boxes and the
// explanation name the port opened. The prefix has COM1 and COM12 (both the test's line),
// no COM5 and no COM9. A remembered value that is no COM port is not opened.
TEST_F(Port, RememberedPortStandsInOnlyWhileThePortSetIsAbsent) {
    if (!UnderWine()) {
        GTEST_SKIP() << "the Windows programs' own place for a chosen port";
    }
    const std::string key = "'HKCU\\Software\\ZEL\\Ports'";
    WriteFileBytes(dir / "device.txt", "abc");
    const std::string opened = "Soubor byl úspěšně přijat!";
    struct Case {
        const char* port;        // Port=
        const char* remembered;  // the choice kept for the port's name
        const char* line;        // where COM1 and COM12 lead; nullptr: the emulator's line
        std::string box;
        std::string told;  // on standard error
    };
    const Case cases[] = {
        {"5", "COM12", nullptr, opened,
         "Port COM5 v tomto počítači není; použit port COM12, zvolený pro něj dříve."},
        {"5", "com12", nullptr, opened, "použit port COM12"},
        {"1", "COM9", nullptr, opened, ""},  // the port set is back: the old choice is not tried
        {"5", "COM9", "", "CHYBA! Nelze otevřít sériový port COM5!",
         "Port COM5 v tomto počítači není. Port COM9, dříve zvolený místo portu COM5, tu také "
         "není. Sériové porty, které tu jsou: COM1, COM2, COM12."},
        {"5", "COM12", "/dev/null", "CHYBA! Nelze číst sériový port COM12!",
         "použit port COM12, zvolený pro něj dříve."},
        {"5", "C:\\windows\\win.ini", "", "CHYBA! Nelze otevřít sériový port COM5!",
         "Port COM5 v tomto počítači není. Sériové porty"},
        {"5", "COM1x", "", "CHYBA! Nelze otevřít sériový port COM5!",
         "Port COM5 v tomto počítači není. Sériové porty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.remembered);
        std::string command = "wine reg add " + key + " /v COM" + c.port + " /t REG_SZ /d '" +
                              c.remembered + "' /f >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::remove(dir / "got.txt");
        settings = "Hint=0\nReadTotalTimeoutConstant_In=150\nPort=" + std::string(c.port) + "\n";
        RunResult run;
        if (c.line == nullptr) {
            Emulator sim = StartEmulator({"send", "device.txt"});
            run = Run("zelpull", {"got.txt"}, sim.line);
            FinishEmulator(sim);
        } else {
            run = Run("zelpull", {"got.txt"}, c.line);
        }
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{c.box});
        EXPECT_EQ(fs::exists(dir / "got.txt"), c.box == opened);
        if (c.told.empty()) {
            EXPECT_EQ(run.errorOutput, "");
        } else {
            EXPECT_NE(run.errorOutput.find(c.told), std::string::npos) << run.errorOutput;
        }
        ASSERT_EQ(std::system(("wine reg delete " + key + " /f >/dev/null 2>&1").c_str()), 0);
    }
}

}  // namespace
