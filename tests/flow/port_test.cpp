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
    settings = "Hint=0\nPort=10\n";
    RunResult unmapped = Run("zelpull", {"got.txt"});
    EXPECT_EQ(BoxTexts(unmapped),
              std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM:!"});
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

// A port the person chose once (Windows: HKCU\Software\ZEL\Ports, the setting's port name
// as the value's name) opens as \\.\COMn, so Port=10 ("COM:") reaches COM12, which the
// prefix maps to the test's line. A remembered value that is no COM port is not opened, and
// the run, which has no person to ask, ends with the port's message as without a choice.
TEST_F(Port, ChosenPortAboveNineIsOpenedAndOnlyAComPortIsTaken) {
    if (!UnderWine()) {
        GTEST_SKIP() << "the Windows programs' own place for a chosen port";
    }
    const std::string key = "'HKCU\\Software\\ZEL\\Ports'";
    WriteFileBytes(dir / "device.txt", "abc");
    const std::pair<const char*, bool> cases[] = {
        {"COM12", true}, {"com12", true}, {"C:\\windows\\win.ini", false}, {"COM1x", false}};
    for (const auto& [remembered, opens] : cases) {
        SCOPED_TRACE(remembered);
        std::string command =
            "wine reg add " + key + " /v COM: /t REG_SZ /d '" + remembered + "' /f >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::remove(dir / "got.txt");
        settings = "Hint=0\nPort=10\n";
        RunResult run;
        if (opens) {
            Emulator sim = StartEmulator({"send", "device.txt"});
            run = Run("zelpull", {"got.txt"}, sim.line);
            FinishEmulator(sim);
        } else {
            run = Run("zelpull", {"got.txt"});
        }
        EXPECT_EQ(BoxTexts(run),
                  std::vector<std::string>{opens ? "Soubor byl úspěšně přijat!"
                                                 : "CHYBA! Nelze otevřít sériový port COM:!"});
        EXPECT_EQ(fs::exists(dir / "got.txt"), opens);
    }
    EXPECT_EQ(std::system(("wine reg delete " + key + " /f >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
