// The serial port: mapping of names, the line's speed, and the ports that cannot be used.
#include <unistd.h>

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

}  // namespace
