// Capture and replay, the way to report a problem with a real device: a session recorded with
// ZEL_CAPTURE plays back to the program, and a program that answers differently shows.
#include <fstream>

#include "harness.h"

namespace {

// Adds nothing to FlowTest: each test records into capture.jsonl in its own `dir`, where zelsim
// also starts, so the relative names below resolve there.
class Capture : public FlowTest {};

TEST_F(Capture, RecordedReceptionReplaysToTheSameBytes) {
    std::string data = PatternBytes(1000, 3);
    WriteFileBytes(dir / "device.zel", data);
    // The recording is made with two faults on the line, so the replay has to reproduce a
    // reception that was not a plain one, and the second run still has to write the same 1000
    // bytes.
    Emulator sim =
        StartEmulator({"--fault", "partial:2", "--fault", "late:4=300", "send", "device.zel"});
    // Only the recording run captures: the variable is erased before the replay, so that run does
    // not write a capture of its own over the file zelsim replays.
    environment["ZEL_CAPTURE"] = (dir / "capture.jsonl").string();
    Run("zelpull", {"/f", "first.zel"}, sim.line);
    FinishEmulator(sim);
    environment.erase("ZEL_CAPTURE");

    Emulator replay = StartEmulator({"replay", "capture.jsonl"});
    RunResult run = Run("zelpull", {"/f", "second.zel"}, replay.line);
    EmulatorReport report = FinishEmulator(replay);
    EXPECT_EQ(report.summary["end"], "done");
    // No byte the program sent during the replay differed from what it sent in the recording.
    EXPECT_EQ(report.summary["differences"], 0);
    EXPECT_EQ(ReadFileBytes(dir / "second.zel"), data);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Soubor byl úspěšně přijat!"});
}

TEST_F(Capture, ReplayShowsWhereTheProgramAnswersDifferently) {
    WriteFileBytes(dir / "device.txt", PatternBytes(300, 4));
    Emulator sim = StartEmulator({"send", "device.txt"});
    environment["ZEL_CAPTURE"] = (dir / "capture.jsonl").string();
    Run("zelpull", {"got.txt"}, sim.line);
    FinishEmulator(sim);
    environment.erase("ZEL_CAPTURE");

    // Pretend the program once sent a repeat byte where it acknowledged.
    std::ifstream in(dir / "capture.jsonl");
    std::ofstream out(dir / "edited.jsonl");
    int outEvents = 0;
    for (std::string line; std::getline(in, line);) {
        // The && stops ++ from counting lines without "out", so only the program's own events
        // count. The second of these must hold the whole hex string "2e"; otherwise find gives
        // npos and replace throws std::out_of_range.
        if (line.find("\"out\"") != std::string::npos && ++outEvents == 2) {
            line.replace(line.find("\"2e\""), 4, "\"3f\"");
        }
        out << line << "\n";
    }
    // Closed, and so flushed, before zelsim starts reading it.
    out.close();
    Emulator replay = StartEmulator({"replay", "edited.jsonl"});
    Run("zelpull", {"again.txt"}, replay.line);
    EmulatorReport report = FinishEmulator(replay);
    EXPECT_EQ(report.summary["end"], "differs");
    EXPECT_EQ(report.summary["differences"], 1);
    EXPECT_EQ(report.summary["first"]["offset"], 1);  // "!" first, then the answer
    // expected is what the edited capture holds; got is what the unchanged program sent.
    EXPECT_EQ(report.summary["first"]["expected"], "3f");
    EXPECT_EQ(report.summary["first"]["got"], "2e");
}

TEST_F(Capture, RecordedDeliveryReplaysToTheSameBytes) {
    std::string data = PatternBytes(700, 5);
    WriteFileBytes(dir / "dopis.txt", data);
    // A delivery recorded with the refuse:1 fault, replayed to zelpush, must draw the same bytes
    // from it and still end in the success box.
    Emulator sim = StartEmulator({"--fault", "refuse:1", "take", "taken.txt"});
    environment["ZEL_CAPTURE"] = (dir / "capture.jsonl").string();
    Run("zelpush", {"dopis.txt"}, sim.line);
    FinishEmulator(sim);
    environment.erase("ZEL_CAPTURE");

    Emulator replay = StartEmulator({"replay", "capture.jsonl"});
    RunResult run = Run("zelpush", {"dopis.txt"}, replay.line);
    EmulatorReport report = FinishEmulator(replay);
    EXPECT_EQ(report.summary["differences"], 0);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"Soubor byl úspěšně přenesen!"});
}

TEST_F(Capture, DevicePathWithQuotesAndANewlineStaysOneLineOfJson) {
    SKIP_UNDER_WINE("the device path a port name maps to; on Windows the port is its name");
    WriteFileBytes(dir / "device.txt", "abc");
    Emulator sim = StartEmulator({"send", "device.txt"});
    // A link whose name holds a quote, a newline and a backslash leads to zelsim's line, so the
    // capture's device field has each of them to escape.
    fs::path odd = dir / "port \"A\"\nB\\";
    fs::create_symlink(sim.line, odd);
    environment["ZEL_CAPTURE"] = (dir / "capture.jsonl").string();
    Run("zelpull", {"got.txt"}, odd.string());
    FinishEmulator(sim);
    environment.erase("ZEL_CAPTURE");

    std::ifstream capture(dir / "capture.jsonl");
    std::string first;
    std::getline(capture, first);
    // With exceptions off, bad JSON gives a discarded value instead of throwing, and the assertion
    // prints the line.
    Json open = Json::parse(first, nullptr, false);
    ASSERT_FALSE(open.is_discarded()) << first;
    EXPECT_EQ(open["device"], odd.string());
    Emulator replay = StartEmulator({"replay", "capture.jsonl"});
    Run("zelpull", {"again.txt"}, replay.line);
    EXPECT_EQ(FinishEmulator(replay).summary["differences"], 0);
    EXPECT_EQ(ReadFileBytes(dir / "again.txt"), "abc");
}

// A file that is not a capture, down to one field of the wrong kind, is said to be none: the
// replay ends as failed with its JSON line, and no program is needed to see it.
TEST_F(Capture, ReplayOfWhatIsNoCaptureEndsAsFailedWithItsReport) {
    const std::string good = R"({"type":"in","t":1.5,"hex":"2e"})";
    // Each bad line follows one good line, so the file fails on a later line and not only at its
    // start. The bad lines are: no JSON, an array, a missing t, a text t, a numeric hex, hex with
    // no hex digits, and hex of odd length.
    const std::string cases[] = {
        "not json at all",
        R"([1, 2])",
        R"({"type":"in","hex":"2e"})",
        R"({"type":"in","t":"soon","hex":"2e"})",
        R"({"type":"out","t":1,"hex":46})",
        R"({"type":"out","t":1,"hex":"zz"})",
        R"({"type":"out","t":1,"hex":"2e2"})",
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        // The unnamed stream closes at the end of the statement, so both lines are on disk before
        // zelsim starts.
        std::ofstream(dir / "capture.jsonl") << good << "\n" << bad << "\n";
        Emulator replay = StartEmulator({"replay", "capture.jsonl"});
        EmulatorReport report = FinishEmulator(replay);
        EXPECT_EQ(report.exitCode, 3);
        // An ASSERT here returns from the whole test, skipping any cases left, and keeps
        // summary["end"] from being read on a discarded value.
        ASSERT_FALSE(report.summary.is_discarded());
        EXPECT_EQ(report.summary["end"], "failed");
    }
}

}  // namespace
