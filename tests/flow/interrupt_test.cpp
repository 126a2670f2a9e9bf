// Ctrl-C or SIGTERM during a transfer ends the run at once; nothing that was there before is
// deleted or changed, and no staging file stays behind.
#include <signal.h>
#include <unistd.h>

#include "harness.h"

namespace {

class Interrupt : public FlowTest {
  protected:
    // Files in the work folder but for the test's own.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name != "tmp" && name != "state" && name != "win.ini" && name != "answers.txt" &&
                name != "stderr.txt" && name != "transcript.jsonl" &&
                name.rfind("device", 0) != 0) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Sends `signal` to the running program: it must end at once, by that signal, with no box.
    void InterruptAndCheck(pid_t pid, const std::string& program, int signal, Emulator& sim) {
        kill(pid, signal);
        auto start = std::chrono::steady_clock::now();
        RunResult run = Wait(pid, program, 5000);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, 128 + signal);
        EXPECT_TRUE(run.transcript.empty());
    }
};

TEST_F(Interrupt, SignalDuringReceptionKeepsOlderFiles) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        for (int part = 0; part < 4; ++part) {
            WriteFileBytes(dir / ("z.ze" + std::to_string(part)), "older");
            WriteFileBytes(dir / ("device" + std::to_string(part)), PatternBytes(20000, part));
        }
        // Paced at the line's speed, the first part alone takes about a second.
        Emulator sim =
            StartEmulator({"--pace", "send", "device0", "device1", "device2", "device3"});
        pid_t pid = Start("zelpull", {"/b", "z.ze0"}, sim.line);
        usleep(1500 * 1000);  // into the second part
        InterruptAndCheck(pid, "zelpull", signal, sim);
        for (int part = 0; part < 4; ++part) {
            EXPECT_EQ(ReadFileBytes(dir / ("z.ze" + std::to_string(part))), "older");
        }
        EXPECT_EQ(Files(), (std::vector<std::string>{"z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
    }
}

TEST_F(Interrupt, SignalDuringDeliveryEndsAtOnce) {
    WriteFileBytes(dir / "dopis.txt", PatternBytes(40000, 9));
    settings = "Hint=0\nReadTotalTimeoutConstant_Out=5000\n";
    // The device falls silent after a few blocks: Zelpush waits for its next request.
    Emulator sim = StartEmulator({"--fault", "quiet:5", "take", "device-taken.txt"});
    pid_t pid = Start("zelpush", {"dopis.txt"}, sim.line);
    usleep(700 * 1000);
    InterruptAndCheck(pid, "zelpush", SIGINT, sim);
    EXPECT_EQ(ReadFileBytes(dir / "dopis.txt"), PatternBytes(40000, 9));
}

}  // namespace
