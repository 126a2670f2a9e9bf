// zelsim's timings of the exchanges (--timings), and its pacing of both directions (--pace),
// which the benchmark relies on.
#include <fstream>

#include "harness.h"

namespace {

struct Timing {
    long long start = 0;
    long long turnaround = 0;
    long long end = 0;
};

std::vector<Timing> ReadTimings(const fs::path& path) {
    std::vector<Timing> timings;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        Timing timing;
        if (line[0] != '#' && std::sscanf(line.c_str(), "%lld %lld %lld", &timing.start,
                                          &timing.turnaround, &timing.end) == 3) {
            timings.push_back(timing);
        }
    }
    return timings;
}

// 131 byte times of 10 bits at 57600 baud: the least an exchange can take on the line.
constexpr long long kExchangeNs = 131LL * 10'000'000'000LL / 57600;

class EmulatorTiming : public FlowTest {
  protected:
    // A 1000-byte text both ways: eight data exchanges and the end exchange.
    std::vector<Timing> Transfer(bool receive, const std::vector<std::string>& options) {
        WriteFileBytes(dir / "data.txt", PatternBytes(1000, 3));
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--timings", "timings.txt"});
        arguments.insert(arguments.end(),
                         {receive ? "send" : "take", receive ? "data.txt" : "got.txt"});
        answers = {"OK"};
        Emulator sim = StartEmulator(arguments);
        RunResult run =
            Run(receive ? "zelpull" : "zelpush", {receive ? "got.txt" : "data.txt"}, sim.line);
        EXPECT_EQ(FinishEmulator(sim).summary["end"], "done");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), ReadFileBytes(dir / "data.txt"));
        return ReadTimings(dir / "timings.txt");
    }
};

TEST_F(EmulatorTiming, EveryExchangeIsTimedInOrder) {
    for (bool receive : {true, false}) {
        SCOPED_TRACE(receive ? "receiving" : "sending");
        std::vector<Timing> timings = Transfer(receive, {});
        ASSERT_EQ(timings.size(), 9u);
        EXPECT_EQ(timings[0].start, 0);
        for (size_t i = 0; i < timings.size(); ++i) {
            EXPECT_GE(timings[i].turnaround, 0) << i;
            EXPECT_GE(timings[i].end, timings[i].start + timings[i].turnaround) << i;
            if (i > 0) {
                EXPECT_GE(timings[i].start, timings[i - 1].end) << i;
            }
        }
    }
}

TEST_F(EmulatorTiming, PacedExchangesTakeTheirByteTimesInBothDirections) {
    // Only a lower bound: the line may never be faster than its bytes, whatever the load.
    for (bool receive : {true, false}) {
        SCOPED_TRACE(receive ? "receiving" : "sending");
        std::vector<Timing> timings = Transfer(receive, {"--pace"});
        ASSERT_EQ(timings.size(), 9u);
        // Taking, the first request goes out before the program has set the line's speed.
        for (size_t i = 2; i < timings.size(); ++i) {
            EXPECT_GE(timings[i].start - timings[i - 1].start, kExchangeNs) << i;
        }
    }
}

}  // namespace
