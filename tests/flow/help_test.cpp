// --help and --version: answered on standard output before anything else happens (no port,
// no settings, no box, no file), with exit code 0; any other argument is the programs' own.
#include <unistd.h>

#include <cstdlib>

#include "harness.h"

namespace {

class Help : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        captureOutput = true;
        // Settings that would each say something, and a port that is not there.
        settings = "Port=jedna\nHint=1\n";
    }
};

TEST_F(Help, EachProgramAnswersHelpAndVersionAndNothingElse) {
    for (const std::string program : {"zelpull", "zelpush", "zelsever"}) {
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"--help"},
                 program == "zelsever" ? std::vector<std::string>{"--help", "x.ze0"}
                                       : std::vector<std::string>{"/b", "--help", "x.txt"}}) {
            SCOPED_TRACE(program + " " + arguments[0]);
            RunResult run = Run(program, arguments);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output.rfind("Použití: " + program + " ", 0), 0u) << run.output;
            for (const char* part : {"--version", "Návratový kód", "ZEL_UI", "./--help"}) {
                EXPECT_NE(run.output.find(part), std::string::npos) << part;
            }
            EXPECT_NE(run.output.find("Příručka: man " + program + "\n"), std::string::npos);
            EXPECT_EQ(run.errorOutput, "");
            EXPECT_TRUE(run.transcript.empty());
        }
        RunResult run = Run(program, {"--version"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.rfind(program + " ", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1);
        EXPECT_EQ(run.errorOutput, "");
        EXPECT_TRUE(run.transcript.empty());
    }
    EXPECT_FALSE(fs::exists(dir / "--help"));
    EXPECT_FALSE(fs::exists(dir / "tmp" / ("zel-" + std::to_string(getuid()))));
}

TEST_F(Help, OtherSpellingsAreFileNamesAsBefore) {
    settings = "Hint=0\n";
    // ./--help is a file of that name; zelsever reads its parts.
    // Zelsever reads its first argument only: a switch after it is ignored like any other.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"./--help"}, {"./--help", "--help"}, {"./--help", "--version"}}) {
        SCOPED_TRACE(arguments.back());
        RunResult run = Run("zelsever", arguments);
        EXPECT_EQ(BoxTexts(run),
                  std::vector<std::string>{"CHYBA! Nelze otevřít soubor ./--hel0 [kód 2]!"});
        EXPECT_EQ(run.output, "");
    }
    // -h and --HELP are not the switch.
    WriteFileBytes(dir / "-h", "abc");
    Emulator sim = StartEmulator({"take", "got.txt"});
    RunResult run = Run("zelpush", {"-h"}, sim.line);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "abc");
    EXPECT_EQ(run.output, "");
}

TEST_F(Help, EmulatorAnswersHelpAndVersionOnStandardOutput) {
    for (const char* argument : {"--help", "--version"}) {
        fs::path out = dir / "out.txt";
        std::string command =
            BinPath("zelsim") + " " + argument + " >" + out.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << argument;
        EXPECT_EQ(ReadFileBytes(out).rfind(
                      argument == std::string("--help") ? "usage: zelsim" : "zelsim ", 0),
                  0u);
    }
}

}  // namespace
