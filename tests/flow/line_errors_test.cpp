// A frame during which the port reported a line error is asked for again, though all its 129
// bytes came: the real zelpull against zelsim, with the layer's fault (ZEL_LINE_ERRORS) raising
// the port's error counts at chosen bytes, since a pseudo-terminal keeps none.
#include "harness.h"

namespace {

const char* const kReceived = "Soubor byl úspěšně přijat!";
const char* const kLineNote = "opakovaných kvůli chybě linky";

std::string Repeats(uint32_t repeats) {
    return ", počet opakování bloku " + std::to_string(repeats) + ".";
}

class LineErrors : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        settings += "Debug=1\n";
        WriteFileBytes(dir / "device.txt", data);
    }
    RunResult Receive(const std::string& faults) {
        environment["ZEL_LINE_ERRORS"] = faults;
        Emulator sim = StartEmulator({"send", "device.txt"});
        RunResult run = Run("zelpull", {"got.txt"}, sim.line);
        report = FinishEmulator(sim);
        return run;
    }
    // Five data frames (bytes 0-128, 129-257, 258-386, ...) and the end frame.
    const std::string data = PatternBytes(600, 9);
    EmulatorReport report;
};

TEST_F(LineErrors, DamagedFrameIsAskedForAgainAndTheFileIsWhole) {
    SKIP_UNDER_WINE("the fault of the port's error counts is the Linux layer's");
    struct Case {
        const char* faults;
        uint32_t repeats;
        const char* closingLine;  // on standard error; "" for none
    };
    const Case cases[] = {
        {"", 0, ""},  // a clean line: exactly as without the check
        {"frame@300", 1, "Bloků opakovaných kvůli chybě linky: 1 (rámcová chyba)."},
        // The first frame twice, two kinds at once the second time; then the end frame.
        {"overrun@10,parity@140,break@140,frame@1000", 3,
         "Bloků opakovaných kvůli chybě linky: 3 (rámcová chyba, chyba parity, přetečení "
         "přijímače, přerušení linky (break))."},
        // Five failing attempts in a row cost ten on the counter: the sixth is still taken.
        {"rxover@300-902", 5,
         "Bloků opakovaných kvůli chybě linky: 5 (přetečení vyrovnávací paměti)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        fs::remove(dir / "got.txt");
        RunResult run = Receive(c.faults);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
        EXPECT_EQ(report.summary["repeats"], c.repeats);
        EXPECT_EQ(report.summary["requests"], 6 + c.repeats);
        std::vector<std::string> boxes = BoxTexts(run);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], kReceived);  // the box's own text stays; the note goes below it
        EXPECT_EQ(boxes[1].substr(boxes[1].find(", počet")), Repeats(c.repeats));
        if (*c.closingLine == '\0') {
            EXPECT_EQ(run.errorOutput.find(kLineNote), std::string::npos) << run.errorOutput;
        } else {
            EXPECT_NE(run.errorOutput.find(std::string(c.closingLine) + "\n"), std::string::npos)
                << run.errorOutput;
        }
    }
}

TEST_F(LineErrors, FrameThatKeepsFailingEndsTheTransferAsAShortOneDoes) {
    SKIP_UNDER_WINE("the fault of the port's error counts is the Linux layer's");
    answers = {"NO"};  // keep no incomplete text
    // From the third frame on every read is damaged: six requests and six repeats for it.
    RunResult run = Receive("frame@300-");
    EXPECT_EQ(report.summary["requests"], 2 + 6);
    EXPECT_EQ(report.summary["repeats"], 6);
    std::vector<std::string> boxes = BoxTexts(run);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              "POZOR! Z\u00A0ZELa bylo přijato pouze 256 bajtů!\n\nChcete neúplný "
              "soubor uložit?");
    EXPECT_EQ(boxes[1].substr(boxes[1].find(", počet")), Repeats(6));
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
    EXPECT_NE(run.errorOutput.find("Bloků opakovaných kvůli chybě linky: 6 (rámcová chyba).\n"),
              std::string::npos)
        << run.errorOutput;
}

TEST_F(LineErrors, FaultThatIsNotUnderstoodIsSaidAndLeavesTheLineClean) {
    SKIP_UNDER_WINE("the fault of the port's error counts is the Linux layer's");
    RunResult run = Receive("frame300");
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
    EXPECT_EQ(report.summary["repeats"], 0);
    EXPECT_NE(run.errorOutput.find("ZEL_LINE_ERRORS=frame300 is not"), std::string::npos)
        << run.errorOutput;
}

}  // namespace
