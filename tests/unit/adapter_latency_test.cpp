// USB adapters' latency timers: read from a fake sysfs, their cost, the advice, and the port
// calls on a line whose driver refuses the request for low latency.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "adapter_latency.h"
#include "pseudo_terminal.h"
#include "win32.h"

namespace fs = std::filesystem;

namespace {

class FakeSysfs : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zelsysfs-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        setenv("ZEL_SYSFS_ROOT", root.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ZEL_SYSFS_ROOT");
        fs::remove_all(root);
    }
    // The adapter's timer file, as the kernel shows it for a USB serial device.
    void ShowTimer(const std::string& ttyName, const std::string& content) {
        fs::path device = root / "class" / "tty" / ttyName / "device";
        fs::create_directories(device);
        std::ofstream(device / "latency_timer") << content;
    }
    fs::path root;
};

TEST_F(FakeSysfs, TimerOfTheDeviceBehindAStablePath) {
    fs::create_directories(root / "dev" / "serial" / "by-id");
    std::ofstream(root / "dev" / "ttyUSB0") << "";
    fs::path byId = root / "dev" / "serial" / "by-id" / "usb-Adapter_A1-if00-port0";
    fs::create_symlink("../../ttyUSB0", byId);
    EXPECT_EQ(TtyNameOf(byId.string()), "ttyUSB0");
    EXPECT_EQ(TtyNameOf((root / "dev" / "ttyUSB9").string()), "");

    const std::pair<std::string, std::optional<int>> cases[] = {
        {"16\n", 16}, {"1\n", 1}, {"255", 255}, {"", std::nullopt}, {"fast\n", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        ShowTimer("ttyUSB0", content);
        EXPECT_EQ(ReadLatencyTimer("ttyUSB0"), expected) << content;
    }
    // A port with no adapter behind it (a built-in port, a pseudo-terminal) shows no timer.
    fs::create_directories(root / "class" / "tty" / "ttyS0" / "device");
    EXPECT_EQ(ReadLatencyTimer("ttyS0"), std::nullopt);
    EXPECT_EQ(ReadLatencyTimer(""), std::nullopt);
}

TEST(LatencyCost, WhatTheAdapterAddsPerBlock) {
    // At 57600 baud a byte takes 173.6 us. Receiving, two full packets leave as they fill and
    // the frame's last 5 bytes wait out the timer; sending, the device's "." leaves at once and
    // its "!" one byte later waits out the timer. A timer longer than the block holds the "."
    // as well, until the timer has run since the previous request went.
    const double byteMs = 10.0 / 57.6;
    const double lineMs = 131 * byteMs;
    struct Case {
        int timerMs;
        double receiveMs;
        double sendMs;
    };
    const Case cases[] = {
        {0, 0, 0},
        {16, 16 - 5 * byteMs, 16 - byteMs},
        {32, 32 - 5 * byteMs, 32 - lineMs},
    };
    for (const Case& c : cases) {
        LatencyCost cost = CostOfLatency(c.timerMs, 57600);
        EXPECT_NEAR(cost.lineNs / 1e6, lineMs, 0.001) << c.timerMs;
        EXPECT_NEAR(cost.receiveNs / 1e6, c.receiveMs, 0.001) << c.timerMs;
        EXPECT_NEAR(cost.sendNs / 1e6, c.sendMs, 0.001) << c.timerMs;
    }
    // At 1 ms the bytes go on in small packets; what waits is below the timer.
    LatencyCost fast = CostOfLatency(1, 57600);
    EXPECT_LT(fast.receiveNs, 1'000'000);
    EXPECT_LT(fast.sendNs, 1'000'000);
}

TEST(LatencyAdvice, NamesTheTimerItsCostAndTheFix) {
    std::string advice = SlowAdapterAdvice("ttyUSB0", 16, 57600);
    for (const char* part : {
             "ttyUSB0",
             "až 16 ms (latency_timer)",
             "o 15,1 ms déle při příjmu",
             "o 15,8 ms déle při odesílání",
             "linka sama 22,7 ms",
             "5 min 10 s (příjem)",
             "5 min 16 s (odeslání) místo 3 min 6 s",
             "60-zel-serial-latency.rules",  // the rule installed with the programs
             "echo 1 | sudo tee /sys/class/tty/ttyUSB0/device/latency_timer",
         }) {
        EXPECT_NE(advice.find(part), std::string::npos) << part << "\n" << advice;
    }
    EXPECT_EQ(advice.find('\n'), std::string::npos);
    for (int fine : {0, 1, 2}) {
        EXPECT_EQ(SlowAdapterAdvice("ttyUSB0", fine, 57600), "") << fine;
    }
}

// A pseudo-terminal has no TIOCGSERIAL: the port opens and is set up as ever, nothing is
// reported, and a slow timer that the (fake) system shows for it is explained on stderr.
TEST_F(FakeSysfs, PortOpensWhenTheDriverRefusesLowLatency) {
    PseudoTerminal line;
    const std::string& slave = line.slave;
    int probe = OpenSlave(line);
    ASSERT_GE(probe, 0);
    serial_struct info;
    errno = 0;
    EXPECT_NE(ioctl(probe, TIOCGSERIAL, &info), 0);
    EXPECT_EQ(errno, ENOTTY);
    close(probe);
    setenv("ZEL_COM9", slave.c_str(), 1);

    auto openAndSetUp = [](DWORD& error) {
        HANDLE port = CreateFileA("COM9", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        error = GetLastError();
        EXPECT_NE(port, INVALID_HANDLE_VALUE);
        DCB dcb;
        EXPECT_TRUE(GetCommState(port, &dcb));
        dcb.BaudRate = 57600;
        EXPECT_TRUE(SetCommState(port, &dcb));
        EXPECT_TRUE(GetCommState(port, &dcb));
        EXPECT_EQ(dcb.BaudRate, 57600u);
        CloseHandle(port);
    };
    DWORD error = 1;
    testing::internal::CaptureStderr();
    openAndSetUp(error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error, ERROR_SUCCESS);

    ShowTimer(TtyNameOf(slave), "16\n");
    testing::internal::CaptureStderr();
    openAndSetUp(error);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_NE(said.find("latency_timer"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    unsetenv("ZEL_COM9");
}

}  // namespace
