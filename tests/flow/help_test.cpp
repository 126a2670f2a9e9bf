// --help and --version: answered on standard output before anything else happens (no port,
// no settings, no box, no file), with exit code 0; any other argument is the programs' own.
// The usage ends with what the system the program runs on has: the Windows programs speak of
// WIN.INI and COM ports, not of Linux.
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "harness.h"

namespace {

// The Windows programs write their usage to a file as `type` in a Czech console shows it:
// CP852, each line ending in CRLF.
std::string Utf8FromConsoleFile(std::string text) {
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              static_cast<std::ptrdiff_t>(std::count(text.begin(), text.end(), '\r')));
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    iconv_t convert = iconv_open("UTF-8", "CP852");
    std::string utf8(text.size() * 3, '\0');
    char* in = text.data();
    char* out = utf8.data();
    size_t inLeft = text.size();
    size_t outLeft = utf8.size();
    EXPECT_NE(iconv(convert, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
    iconv_close(convert);
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

struct SystemPart {
    std::vector<std::string> present;  // "%s" stands for the program's name
    std::vector<std::string> absent;
};

SystemPart ThisSystemsPart(bool transfers) {
    if (UnderWine()) {
        SystemPart windows{{"Příručka: Čti mě.txt ve složce programů", "ZEL_UI=script"},
                           {"ZEL_INI", "ZEL_COM1", "/dev/", "~/", "signálu", "man ", "tty"}};
        if (transfers) {
            windows.present.push_back("soubor %WINDIR%\\win.ini, oddíl [ZEL]");
            windows.present.push_back("Port=1 až 9 je COM1 až COM9");
            windows.present.push_back("Správce zařízení");
            windows.present.push_back("3221225786 (0xC000013A)");
        }
        return windows;
    }
    // The last line names the manual page and the Czech guide installed beside the programs
    // (in the build tree as in a package).
    std::error_code error;
    fs::path guide = fs::canonical(
        fs::path(BinPath("zelpull")).parent_path() / "../share/doc/zel-tools/navod.txt", error);
    EXPECT_FALSE(error) << "the guide is not beside the programs";
    SystemPart linux{
        {"ZEL_UI=gui|tty|script", "Příručka: man %s, průvodce " + guide.string() + "\n"},
        {"win.ini\\", "WINDIR"}};
    if (transfers) {
        linux.present.push_back("soubor ZEL_INI, jinak ~/.config/zel/win.ini, oddíl [ZEL]");
        linux.present.push_back("COM1=/dev/ttyUSB0");
        linux.present.push_back("128 + číslo signálu po Ctrl-C");
    }
    return linux;
}

std::string Named(std::string part, const std::string& program) {
    if (size_t at = part.find("%s"); at != std::string::npos) {
        part.replace(at, 2, program);
    }
    return part;
}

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
            if (UnderWine()) {
                run.output = Utf8FromConsoleFile(run.output);
            }
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output.rfind("Použití: " + program + " ", 0), 0u) << run.output;
            for (const char* part : {"--version", "Návratový kód", "ZEL_UI", "./--help"}) {
                EXPECT_NE(run.output.find(part), std::string::npos) << part;
            }
            SystemPart system = ThisSystemsPart(program != "zelsever");
            for (const std::string& part : system.present) {
                EXPECT_NE(run.output.find(Named(part, program)), std::string::npos) << part;
            }
            for (const std::string& part : system.absent) {
                EXPECT_EQ(run.output.find(part), std::string::npos) << part;
            }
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
