// Settings that are wrong say so: a value that is not a number is still read as Windows reads
// it, and one line on standard error names the file, the key, the value and what was used; a
// settings file named by ZEL_INI that cannot be read says so once. The transcript is as ever.
#include <sys/stat.h>

#include "harness.h"

namespace {

using SettingsWarning = FlowTest;

TEST_F(SettingsWarning, ValueThatIsNotANumberIsNamedWithWhatWasUsed) {
    WriteFileBytes(dir / "device.txt", "abc");
    Emulator sim = StartEmulator({"send", "device.txt"});
    settings = "Hint=0\nBios=fast\nDebug=1x\nReadTotalTimeoutConstant_In= 150 \n";
    RunResult run = Run("zelpull", {"got.txt"}, sim.line);
    EmulatorReport device = FinishEmulator(sim);
    EXPECT_EQ(device.summary["baud"], 19200);  // Bios read as 0, as before
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "abc");
    std::string ini = (dir / "win.ini").string();
    EXPECT_EQ(run.errorOutput,
              "zelpull: nastavení " + ini + ": [ZEL] Bios=fast není číslo; platí 0\n" +
                  "zelpull: nastavení " + ini + ": [ZEL] Debug=1x není číslo; platí 1\n");
    // Debug=1x is 1: the report follows the outcome, exactly as without the warning.
    ASSERT_EQ(BoxTexts(run).size(), 2u);
    EXPECT_EQ(BoxTexts(run)[0], "Soubor byl úspěšně přijat!");
}

TEST_F(SettingsWarning, PortThatIsNotANumberStillGivesComZero) {
    settings = "Port=one\nHint=0\n";
    RunResult run = Run("zelpush", {"x.txt"});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM0!"});
    EXPECT_NE(run.errorOutput.find("zelpush: nastavení " + (dir / "win.ini").string() +
                                   ": [ZEL] Port=one není číslo; platí 0\n"),
              std::string::npos)
        << run.errorOutput;
}

TEST_F(SettingsWarning, UnreadableSettingsFileIsNamedOnce) {
    fs::create_directories(dir / "folder.ini");
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // Past the largest settings file read, though it starts as a good one.
    WriteFileBytes(dir / "big.ini", "[ZEL]\nPort=3\n");
    fs::resize_file(dir / "big.ini", 1024 * 1024 + 1);
    environment["ZEL_COM1"] = (dir / "no-such-device").string();
    // A FIFO or a device would hold the run for ever (it would end by the harness's time-out).
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "missing.ini", "neexistuje"},           {dir / "folder.ini", "je to složka"},
        {dir / "fifo.ini", "není to obyčejný soubor"}, {"/dev/zero", "není to obyčejný soubor"},
        {dir / "big.ini", "je větší než 1024 KiB"},
    };
    for (const auto& [ini, why] : cases) {
        environment["ZEL_INI"] = ini.string();
        RunResult run = Run("zelpull", {"got.txt"}, "", 10000);
        // The defaults: COM1, which goes nowhere here, and the run ends there.
        EXPECT_EQ(BoxTexts(run),
                  std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
        // Named once, on a line of its own (the port's explanation follows it).
        std::string line = "zelpull: soubor nastavení " + ini.string() +
                           " (ZEL_INI) nelze číst: " + why + "; platí výchozí hodnoty\n";
        EXPECT_EQ(run.errorOutput.rfind(line, 0), 0u) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find(line, 1), std::string::npos) << run.errorOutput;
    }
    // The usual file that is not there is no news.
    environment.erase("ZEL_INI");
    environment["XDG_CONFIG_HOME"] = (dir / "config").string();
    environment["ZEL_INI"] = "";
    RunResult run = Run("zelpull", {"got.txt"});
    EXPECT_EQ(run.errorOutput.find("soubor nastavení"), std::string::npos) << run.errorOutput;
}

}  // namespace
