// Zelpull's receive protocol against the emulated device: the good path, complete backups,
// and every kind of fault with the attempt limits.
#include "harness.h"

namespace {

// The box text a run shows when the whole file arrived.
const char* const kReceived = "Soubor byl úspěšně přijat!";
// The text has a no-break space after "Z", so a plain space here would not match the box.
const char* const kNoData = "POZOR! Z\u00A0ZELa nepřišla žádná data!";

// Builds the statistics box text; the tests compare only its tail from ", počet" on, because the
// rate differs from run to run. For example, Report(0, 5) ends in ", počet opakování bloku 5.".
std::string Report(uint32_t rate, uint32_t repeats) {
    return "Přenosová rychlost " + std::to_string(rate) +
           " bajtů za vteřinu, počet opakování bloku " + std::to_string(repeats) + ".";
}

class Receive : public FlowTest {};

// Each size gets its own seed. The request count is one per 128-byte frame, rounded up, plus the
// end frame. For example, 300 gives (300 + 127) / 128 = 3, plus 1 = 4. Size 0 gives 1 request:
// only the end frame.
TEST_F(Receive, TextArrivesByteForByte) {
    for (size_t size : {0u, 1u, 128u, 256u, 300u, 5000u}) {
        std::string data = PatternBytes(size, static_cast<unsigned>(size));
        WriteFileBytes(dir / "device.txt", data);
        Emulator sim = StartEmulator({"send", "device.txt"});
        RunResult run = Run("zelpull", {"got.txt"}, sim.line);
        EmulatorReport report = FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data) << size;
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        // One request per data frame and one for the end frame, each acknowledged.
        EXPECT_EQ(report.summary["requests"], (size + 127) / 128 + 1);
        EXPECT_EQ(report.summary["acknowledges"], report.summary["requests"]);
        EXPECT_EQ(report.summary["baud"], 57600);
    }
}

// The four sizes add up to 1048576 bytes. The /b run names the parts .ze0 to .ze3 and gets 120000
// ms in place of the default time-out.
TEST_F(Receive, CompleteBackupOfOneMebibyteGoesToFourParts) {
    const size_t sizes[] = {49152, 606208, 131072, 262144};
    std::vector<std::string> arguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "device.ze" + std::to_string(part);
        WriteFileBytes(dir / name, PatternBytes(sizes[part], 10 + part));
        arguments.push_back(name);
    }
    Emulator sim = StartEmulator(arguments);
    RunResult run = Run("zelpull", {"/b", "zaloha.ze0"}, sim.line, 120000);
    EmulatorReport report = FinishEmulator(sim);
    for (int part = 0; part < 4; ++part) {
        std::string suffix = std::to_string(part);
        EXPECT_EQ(ReadFileBytes(dir / ("zaloha.ze" + suffix)),
                  ReadFileBytes(dir / ("device.ze" + suffix)))
            << "part " << part;
    }
    // Four parts from the device must give exactly four files, with no fifth part made.
    EXPECT_FALSE(fs::exists(dir / "zaloha.ze4"));
    EXPECT_EQ(report.summary["files"], 4);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
}

// The part number after "ze" is raised for each further file: starting at ze2, the two files land
// in ze2 and ze3.
TEST_F(Receive, BackupNameEndingInTwoTakesTwoParts) {
    WriteFileBytes(dir / "a", "first");
    WriteFileBytes(dir / "b", "second");
    Emulator sim = StartEmulator({"send", "a", "b"});
    Run("zelpull", {"/B", "zaloha.ze2"}, sim.line);
    EXPECT_EQ(ReadFileBytes(dir / "zaloha.ze2"), "first");
    EXPECT_EQ(ReadFileBytes(dir / "zaloha.ze3"), "second");
    EXPECT_EQ(FinishEmulator(sim).summary["files"], 2);
}

// One fault spec passed to the emulator's --fault. `received` is checked only when `whole` is
// false.
struct FaultCase {
    const char* fault;
    uint32_t repeats;   // repeat bytes the program sends
    bool whole;         // the file still arrives whole
    uint32_t received;  // otherwise: the bytes that came before the reception broke
};

// With Debug=1 the test expects two boxes: the result, then the statistics text built by Report.
TEST_F(Receive, FaultsCostAttemptsWithinTheLimit) {
    settings += "Debug=1\n";
    const FaultCase cases[] = {
        {"pieces:1", 0, true, 0},    // 64 + 65 bytes within the time-out: a good frame
        {"late:1=500", 0, true, 0},  // silent read passes need no new request
        {"partial:1", 1, true, 0},
        {"partial:2:5", 5, true, 0},  // five bad frames cost ten attempts: the sixth still counts
        {"partial:2:6", 6, false, 256},  // six requests, six repeats, then the reception breaks
        {"partial:3:all", 6, false, 384},
        {"silence:1", 1, false, 128},  // eleven silent read passes, one repeat byte
    };
    // 600 bytes make five data frames: four of 128 bytes and one of 88. A fault at frame 2 leaves
    // 2 × 128 = 256 bytes received, and a fault at frame 3 leaves 384.
    std::string data = PatternBytes(600, 7);
    WriteFileBytes(dir / "device.txt", data);
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove(dir / "got.txt");
        // This answers the question about keeping the incomplete text, so a broken case must leave
        // no got.txt.
        answers = {"NO"};  // keep no incomplete text
        Emulator sim = StartEmulator({"--fault", c.fault, "send", "device.txt"});
        RunResult run = Run("zelpull", {"got.txt"}, sim.line);
        EmulatorReport report = FinishEmulator(sim);
        EXPECT_EQ(report.summary["repeats"], c.repeats);
        std::vector<std::string> boxes = BoxTexts(run);
        ASSERT_EQ(boxes.size(), 2u);
        // Report(0, …) serves only for its tail, because the measured rate is cut off on both
        // sides.
        EXPECT_EQ(boxes[1].substr(boxes[1].find(", počet")),
                  Report(0, c.repeats).substr(Report(0, c.repeats).find(", počet")));
        if (c.whole) {
            EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
            EXPECT_EQ(boxes[0], kReceived);
        } else {
            EXPECT_EQ(boxes[0], "POZOR! Z\u00A0ZELa bylo přijato pouze " +
                                    std::to_string(c.received) +
                                    " bajtů!\n\nChcete neúplný soubor uložit?");
            EXPECT_FALSE(fs::exists(dir / "got.txt"));
        }
    }
}

// The oversize frame must cost exactly one repeat byte, and the file must still arrive whole.
TEST_F(Receive, OversizeFrameCostsOneRepeat) {
    SKIP_KNOWN_WINE_GAP(
        "a read with ReadIntervalTimeout and ReadTotalTimeoutMultiplier MAXDWORD waits for the "
        "full count or the constant instead of returning with the first bytes, so the bytes "
        "past the frame come in the next read and the oversize frame goes unnoticed");
    settings += "Debug=1\n";
    std::string data = PatternBytes(600, 7);
    WriteFileBytes(dir / "device.txt", data);
    Emulator sim = StartEmulator({"--fault", "oversize:1", "send", "device.txt"});
    RunResult run = Run("zelpull", {"got.txt"}, sim.line);
    EXPECT_EQ(FinishEmulator(sim).summary["repeats"], 1);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
    std::vector<std::string> boxes = BoxTexts(run);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], kReceived);
    EXPECT_EQ(boxes[1].substr(boxes[1].find(", počet")), ", počet opakování bloku 1.");
}

// With silence:0 the first frame never comes. One request and one repeat byte are counted, and the
// run must last at least 11 × 150 = 1650 ms.
TEST_F(Receive, SilentDeviceEndsAfterElevenReadPasses) {
    WriteFileBytes(dir / "device.txt", "x");
    Emulator sim = StartEmulator({"--fault", "silence:0", "send", "device.txt"});
    auto start = std::chrono::steady_clock::now();
    RunResult run = Run("zelpull", {"got.txt"}, sim.line);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EmulatorReport report = FinishEmulator(sim);
    EXPECT_EQ(report.summary["requests"], 1);
    EXPECT_EQ(report.summary["repeats"], 1);
    // 11 passes of 150 ms each: no more waiting than the time-outs allow.
    EXPECT_GE(elapsed, std::chrono::milliseconds(11 * 150));
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kNoData});
}

// Each 100-byte part takes one data frame and one end frame, so silencing frame 4 breaks part 2.
// Requests are counted for frames 0 to 4, which makes 5. Only two files complete, and part 3 is
// never asked for.
TEST_F(Receive, BrokenThirdPartAsksForNoFourth) {
    std::vector<std::string> arguments = {"--fault", "silence:4", "send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "p" + std::to_string(part);
        WriteFileBytes(dir / name, std::string(100, static_cast<char>('a' + part)));
        arguments.push_back(name);
    }
    // Frames: part 0 = 0,1; part 1 = 2,3; part 2 = 4 (silenced).
    Emulator sim = StartEmulator(arguments);
    Run("zelpull", {"/b", "z.ze0"}, sim.line);
    EmulatorReport report = FinishEmulator(sim);
    EXPECT_EQ(report.summary["files"], 2);
    EXPECT_EQ(report.summary["requests"], 5);
}

// Hint=1 puts the instruction box first. Answering it with CANCEL ends the run with exit code 0
// before any request reaches the device.
TEST_F(Receive, InstructionBoxShowsTheModeAndCancelSendsNothing) {
    settings = "Hint=1\nReadTotalTimeoutConstant_In=150\n";
    WriteFileBytes(dir / "device.zel", "section");
    answers = {"CANCEL"};
    Emulator sim = StartEmulator({"--wait", "2", "send", "device.zel"});
    RunResult run = Run("zelpull", {"/f", "got.zel"}, sim.line);
    EmulatorReport report = FinishEmulator(sim);
    ASSERT_EQ(run.transcript.size(), 1u);
    // Style 1 is the Windows message box value for OK and Cancel buttons.
    EXPECT_EQ(run.transcript[0]["style"], 1);
    EXPECT_EQ(run.transcript[0]["caption"], "Příjem souboru z ZELa");
    EXPECT_EQ(run.transcript[0]["text"],
              "Na ZELu zvolte V:Vstupní a výstupní funkce, *:Zálohování jednotlivých oddílů, "
              "vyberte oddíl a pokračujte stiskem klávesy Enter.");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(report.summary["requests"], 0);
}

// The folder "missing" does not exist, so creating the target fails. The single error box (style
// 16) comes before any request, and the exit code stays 0.
TEST_F(Receive, TargetThatCannotBeCreatedStopsBeforeTheFirstRequest) {
    WriteFileBytes(dir / "device.txt", "x");
    Emulator sim = StartEmulator({"--wait", "2", "send", "device.txt"});
    RunResult run = Run("zelpull", {"missing/got.txt"}, sim.line);
    EmulatorReport report = FinishEmulator(sim);
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["text"], "CHYBA! Nelze vytvořit soubor missing/got.txt [kód 3]!");
    EXPECT_EQ(run.transcript[0]["style"], 16);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(report.summary["requests"], 0);
}

}  // namespace
