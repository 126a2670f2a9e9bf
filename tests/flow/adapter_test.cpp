// Transfers through a USB serial adapter as zelsim models it (the device's bytes in 62-byte
// packets, a partly filled one only when the latency timer has run), paced at the line's
// speed; and the advice a slow adapter gets, its timer shown as each system shows it.
#include <unistd.h>

#include <cstdlib>

#include "push_fixture.h"

namespace {

const char* const kReceived = "Soubor byl úspěšně přijat!";

class Adapter : public PushTest {};

// Receiving, the last 5 bytes of every frame wait in the adapter for the timer (16 ms at the
// adapter's default). Zelpull's read pass gives up only after ReadTotalTimeoutConstant_In of
// silence: 150 ms in these tests, nine times the wait (1000 ms by default, sixty times).
// A frame cut short waits the same way and is still asked for again.
TEST_F(Adapter, FramesThatComeLateInPacketsArriveWhole) {
    std::string data = PatternBytes(3000, 21);
    WriteFileBytes(dir / "device.txt", data);
    for (const char* latency : {"1", "16"}) {
        SCOPED_TRACE(latency);
        fs::remove(dir / "got.txt");
        Emulator sim = StartEmulator(
            {"--pace", "--adapter-latency", latency, "--fault", "partial:5", "send", "device.txt"});
        RunResult run = Run("zelpull", {"got.txt"}, sim.line);
        EmulatorReport report = FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        // 24 data frames and the end frame, and once more the frame that came cut short.
        EXPECT_EQ(report.summary["requests"], 26);
        EXPECT_EQ(report.summary["acknowledges"], 25);
        EXPECT_EQ(report.summary["repeats"], 1);
        EXPECT_EQ(report.summary["end"], "done");
    }
}

// Sending, the device's request waits in the adapter for the timer. Zelpush waits for it with
// the total time-out (1502 ms in these tests, 10002 ms by default). The two bytes of a seek's
// block index may come in two packets, one timer apart: the 100 ms interval time-out between
// them has six times the 16 ms.
TEST_F(Adapter, BlocksGoOverWholeWhenRequestsComeLate) {
    std::string data = PatternBytes(3000, 22);
    WriteFileBytes(dir / "oddil.zel", data);
    // Block 3 refused once; before the sixth block taken, a seek back to block 2.
    std::vector<Exchange> blocks = ExpectedExchanges(data, kZeroBlock);
    std::vector<Exchange> expected(blocks.begin(), blocks.begin() + 4);
    expected.insert(expected.end(), blocks.begin() + 3, blocks.begin() + 6);
    expected.insert(expected.end(), blocks.begin() + 2, blocks.end());
    for (const char* latency : {"1", "16"}) {
        SCOPED_TRACE(latency);
        answers = {"OK"};
        Pushed pushed =
            Push({"/f", "oddil.zel"}, {"--pace", "--adapter-latency", latency, "--fault",
                                       "refuse:3", "--fault", "seek:6=2", "take", "got.zel"});
        EXPECT_EQ(pushed.run.exitCode, 0);
        EXPECT_EQ(pushed.exchanges, expected);
        EXPECT_EQ(ReadFileBytes(dir / "got.zel"), data);
        EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
        EXPECT_EQ(pushed.device.summary["seeks"], 1);
        EXPECT_EQ(pushed.device.summary["repeats"], 1);
        EXPECT_EQ(pushed.device.summary["end"], "done");
    }
}

// Through a USB adapter the program's open resets the chip, which drops a request sent
// before it: the device holds its first request until the program has set the line. A
// program that sets another speed gets no request at all, and the device gives up after its
// wait (10 s: long enough for the program to have opened the line, under wine too).
TEST_F(Adapter, FirstRequestWaitsForTheProgramsSpeed) {
    std::string data = PatternBytes(300, 23);
    WriteFileBytes(dir / "oddil.zel", data);
    struct Case {
        const char* bios;
        const char* wait;
        bool reached;
    };
    for (Case c : {Case{"2", "60", true}, Case{"0", "10", false}}) {
        SCOPED_TRACE(c.bios);
        settings = "Hint=0\nReadTotalTimeoutConstant_Out=1500\nBios=" + std::string(c.bios) + "\n";
        answers = {"OK"};
        Pushed pushed = Push({"/f", "oddil.zel"},
                             {"--await-speed", "57600", "--wait", c.wait, "take", "got.zel"});
        if (c.reached) {
            EXPECT_EQ(pushed.run.exitCode, 0);
            EXPECT_EQ(ReadFileBytes(dir / "got.zel"), data);
            EXPECT_EQ(BoxTexts(pushed.run).back(), kSent);
            EXPECT_EQ(pushed.device.summary["end"], "done");
        } else {
            EXPECT_EQ(BoxTexts(pushed.run).back(), kNothingSent);
            EXPECT_EQ(pushed.device.summary["requests"], 0);
            EXPECT_EQ(pushed.device.summary["end"], "timed out");
        }
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Shows `timer` as the adapter's latency timer for the port of `line`, as the system shows
// it: on Linux in a fake sysfs; under wine in the device parameters FTDI's Windows driver
// writes for the adapter it named COM1, removed again when `timer` is empty.
void ShowLatencyTimer(const fs::path& sysfs, const std::string& line, const std::string& timer) {
    if (!UnderWine()) {
        fs::path device =
            sysfs / "class" / "tty" / fs::canonical(line).filename().string() / "device";
        fs::create_directories(device);
        WriteFileBytes(device / "latency_timer", timer + "\n");
        return;
    }
    const std::string key =
        "'HKLM\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+"
        "A50285BIA\\0000\\Device "
        "Parameters'";
    std::string command = timer.empty()
                              ? "wine reg delete " + key + " /f"
                              : "wine reg add " + key +
                                    " /v PortName /t REG_SZ /d COM1 /f && wine reg add " + key +
                                    " /v LatencyTimer /t REG_DWORD /d " + timer + " /f";
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// The line is a pseudo-terminal that the system shows as a USB adapter's port with a latency
// timer. A slow one gets one line on stderr, with how to set it on that system, and stays out
// of the transcript; a fast one gets nothing. Either way the transfer goes on.
TEST_F(Adapter, SlowTimerIsExplainedOnStderrOnly) {
    WriteFileBytes(dir / "device.txt", "abc");
    environment["ZEL_SYSFS_ROOT"] = (dir / "sys").string();
    // How each system's explanation names the timer and its setting.
    const std::string setting =
        UnderWine() ? "Latency Timer 1 ms" : "echo 1 | sudo tee /sys/class/tty/";
    const std::string timerName = UnderWine() ? "(LatencyTimer)" : "(latency_timer)";
    for (const char* timer : {"16", "1"}) {
        SCOPED_TRACE(timer);
        Emulator sim = StartEmulator({"send", "device.txt"});
        ShowLatencyTimer(dir / "sys", sim.line, timer);
        RunResult run = Run("zelpull", {"got.txt"}, sim.line);
        FinishEmulator(sim);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "abc");
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        ASSERT_EQ(run.transcript.size(), 1u);
        bool slow = std::string(timer) == "16";
        for (const std::string& part : {setting, timerName, std::string("až 16 ms")}) {
            EXPECT_EQ(Count(run.errorOutput, part), slow ? 1u : 0u) << part << run.errorOutput;
        }
        EXPECT_EQ(Count(run.errorOutput, "\n"), slow ? 1u : 0u) << run.errorOutput;
    }
    if (UnderWine()) {
        ShowLatencyTimer(dir / "sys", "", "");
    }
}

}  // namespace
