// Zelpush from start to end: the file from the command line or the open dialog, the
// instruction box, complete backups part by part, and the files it cannot load.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "push_fixture.h"

namespace {

// These are compared as whole box texts, so each must match byte for byte, including the no-break
// space before periferie in the text instruction.
const char* const kTextInstruction =
    "Na ZELu zvolte V:Vstupní a výstupní funkce, R:Načtení souboru z\u00A0periferie, vyberte "
    "oblast paměti a pokračujte stiskem klávesy Enter.";
const char* const kSectionInstruction =
    "Na ZELu zvolte V:Vstupní a výstupní funkce, +:Doplnění funkcí uživatelské nabídky, "
    "vyberte oblast paměti a pokračujte stiskem klávesy Enter.";
const char* const kBackupInstruction =
    "Na ZELu zvolte V:Vstupní a výstupní funkce, Ě:Nastavení všech pamětí podle záložní kopie, "
    "připravte ZELa na přenos a pokračujte stiskem klávesy Enter.";

// Fixture for zelpush runs that adds only a helper for writing the parts of a complete backup.
class Sender : public PushTest {
  protected:
    // Part files zaloha.ze0..3 of the given sizes; a negative size leaves the part out.
    std::vector<std::string> WriteBackup(const std::vector<long>& sizes) {
        std::vector<std::string> parts;
        for (size_t part = 0; part < sizes.size(); ++part) {
            std::string name = "zaloha.ze" + std::to_string(part);
            // A left-out part still takes an empty entry, so the returned list stays indexed by
            // part number; the seed 20 + part gives each part its own bytes.
            parts.push_back(
                sizes[part] < 0 ? "" : PatternBytes(static_cast<size_t>(sizes[part]), 20 + part));
            if (sizes[part] >= 0) {
                WriteFileBytes(dir / name, parts.back());
            }
        }
        return parts;
    }
};

TEST_F(Sender, CompleteBackupNamedByItsThirdPartStartsFromTheFirst) {
    // An empty part and a part of exactly one block sit among the four; although the third part is
    // named, the device must take all four in order, starting from ze0.
    std::vector<std::string> parts = WriteBackup({300, 128, 0, 1000});
    answers = {"OK"};
    Pushed pushed = Push({"/B", "zaloha.ze2"}, {"take", "got0", "got1", "got2", "got3"});
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / ("got" + std::to_string(part))), parts[part]) << part;
    }
    EXPECT_EQ(pushed.device.summary["files"], 4);
    // Named on the command line, a backup gets the instruction box whatever Hint says.
    EXPECT_EQ(BoxTexts(pushed.run), (std::vector<std::string>{kBackupInstruction, kSent}));
}

TEST_F(Sender, MissingSecondPartStopsAfterTheFirstWentOver) {
    // Part 1 is missing, so once part 0 has gone over the run stops with the open error of code 2
    // and still exits with 0.
    std::vector<std::string> parts = WriteBackup({300, -1, 100, 100});
    answers = {"OK"};
    Pushed pushed = Push({"/b", "zaloha.ze0"}, {"take", "got0", "got1"});
    EXPECT_EQ(ReadFileBytes(dir / "got0"), parts[0]);
    EXPECT_EQ(pushed.device.summary["files"], 1);
    ASSERT_EQ(pushed.run.transcript.size(), 2u);  // no outcome message follows
    EXPECT_EQ(pushed.run.transcript[1]["text"], "CHYBA! Nelze otevřít soubor zaloha.ze1 [kód 2]!");
    EXPECT_EQ(pushed.run.transcript[1]["style"], 16);
    EXPECT_EQ(pushed.run.exitCode, 0);
}

TEST_F(Sender, IncompleteSecondPartEndsTheTransfer) {
    // The part file ending in 2 is missing: loading it would show an error, so none may come.
    std::vector<std::string> parts = WriteBackup({200, 1000, -1, 100});
    answers = {"OK"};
    // Blocks: part 0 = 0, 1, end 2; part 1 = 3, 4, then silence.
    Pushed pushed = Push({"/b", "zaloha.ze0"}, {"--fault", "quiet:5", "take", "got0", "got1"});
    EXPECT_EQ(ReadFileBytes(dir / "got1"), parts[1].substr(0, 256));
    // The partial report counts 256, the bytes of the part in progress, not the 200 of the
    // completed first part as well.
    EXPECT_EQ(BoxTexts(pushed.run),
              (std::vector<std::string>{kBackupInstruction, PartlySent(256)}));
}

// One instruction-box case: the settings text, the command line, the scripted answers and the
// expected instruction.
struct BoxCase {
    const char* name;
    const char* settings;
    std::vector<std::string> arguments;
    std::vector<std::string> answers;
    const char* instruction;  // nullptr: no instruction box
};

// Taken together, the cases show a box in both Hint 1 cases, and under Hint 0 only when a section
// is named on the command line; a text named under Hint 2 gets none.
TEST_F(Sender, InstructionBoxFollowsHintButBackupsNamedOnTheCommandLineForceIt) {
    WriteFileBytes(dir / "dopis.txt", "text");
    WriteFileBytes(dir / "oddil.zel", "section");
    const BoxCase cases[] = {
        {"text named, Hint 0", "Hint=0\n", {"dopis.txt"}, {}, nullptr},
        {"text named, Hint 2", "Hint=2\n", {"dopis.txt"}, {}, nullptr},
        {"section named, Hint 0", "Hint=0\n", {"/f", "oddil.zel"}, {"OK"}, kSectionInstruction},
        {"section chosen, Hint 0", "Hint=0\n", {"/f"}, {"FILE oddil.zel"}, nullptr},
        {"text chosen, Hint 0", "Hint=0\n", {}, {"FILE dopis.txt"}, nullptr},
        {"text named, Hint 1", "Hint=1\n", {"dopis.txt"}, {"OK"}, kTextInstruction},
        {"section chosen, Hint 1",
         "Hint=1\n",
         {"/f"},
         {"FILE oddil.zel", "OK"},
         kSectionInstruction},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are replaced whole for each case, so no Hint carries over from the case
        // before.
        settings = std::string(c.settings) + "ReadTotalTimeoutConstant_Out=1500\n";
        answers = c.answers;
        Pushed pushed = Push(c.arguments, {"take", "got"});
        std::vector<std::string> expected;
        if (c.instruction != nullptr) {
            expected.push_back(c.instruction);
        }
        expected.push_back(kSent);
        EXPECT_EQ(BoxTexts(pushed.run), expected);
        // Only the instruction entry is checked for its style and caption; the dialog and the
        // outcome box are left alone.
        for (const Json& entry : pushed.run.transcript) {
            if (c.instruction != nullptr && entry.value("text", "") == c.instruction) {
                EXPECT_EQ(entry["style"], 1);
                EXPECT_EQ(entry["caption"], "Přenos souboru do ZELa");
            }
        }
    }
}

TEST_F(Sender, CancelledInstructionBoxSendsNothing) {
    WriteFileBytes(dir / "oddil.zel", "section");
    answers = {"CANCEL"};
    // With the box cancelled the device sees no request and gives up after its --wait of 2; the
    // transcript holds only that box.
    Pushed pushed = Push({"/f", "oddil.zel"}, {"--wait", "2", "take", "got"});
    EXPECT_EQ(pushed.run.transcript.size(), 1u);
    EXPECT_EQ(pushed.run.exitCode, 0);
    EXPECT_TRUE(pushed.exchanges.empty());
}

// The open dialog expected for one mode, and the files that must reach the device for the file
// chosen in it.
struct DialogCase {
    std::vector<std::string> switches;
    std::string chosen;
    std::vector<std::string> filter;
    std::string defext;
    std::vector<std::string> sent;  // the files that go, in order
};

TEST_F(Sender, OpenDialogOffersTheModesFilesAndSendsTheChoice) {
    WriteFileBytes(dir / "dopis.txt", "text");
    WriteFileBytes(dir / "oddil.zel", "section");
    WriteBackup({10, 20, 30, 40});
    const DialogCase cases[] = {
        {{},
         "dopis",  // the default extension is added
         {"textové soubory (*.txt)", "*.txt", "všechny soubory (*.*)", "*.*"},
         "txt",
         {"dopis.txt"}},
        {{"/f"}, "oddil.zel", {"zálohy oddílů a funkcí (*.zel)", "*.zel"}, "zel", {"oddil.zel"}},
        {{"/b"},
         "zaloha.ze2",
         {"celkové zálohy ZELa (*.ze0)", "*.ze0"},
         "ze0",
         {"zaloha.ze0", "zaloha.ze1", "zaloha.ze2", "zaloha.ze3"}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.defext);
        // Choosing the third backup part still sends all four from ze0, and a text chosen without
        // extension gets txt added, as the first case's sent list shows.
        answers = {"FILE " + c.chosen};
        std::vector<std::string> device = {"take"};
        for (size_t i = 0; i < c.sent.size(); ++i) {
            device.push_back("got" + std::to_string(i));
        }
        Pushed pushed = Push(c.switches, device);
        ASSERT_GE(pushed.run.transcript.size(), 2u);
        const Json& dialog = pushed.run.transcript[0];
        EXPECT_EQ(dialog["type"], "open");
        EXPECT_EQ(dialog["title"], "Přenést do ZELa přes COM1");
        // The dialog opens in the test folder with no file filled in.
        EXPECT_EQ(dialog["dir"], dir.string());
        EXPECT_EQ(dialog["file"], "");
        EXPECT_EQ(dialog["filter"], c.filter);
        EXPECT_EQ(dialog["defext"], c.defext);
        EXPECT_EQ(dialog["flags"], 4100);
        EXPECT_EQ(BoxTexts(pushed.run), std::vector<std::string>{kSent});
        for (size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(ReadFileBytes(dir / ("got" + std::to_string(i))),
                      ReadFileBytes(dir / c.sent[i]));
        }
    }
}

TEST_F(Sender, DialogTitleNamesThePortAndCancelEndsBeforeThePort) {
    answers = {"CANCEL"};
    // Port 3 has no device: had the port come first, its error would show.
    settings = "Hint=1\nPort=3\n";
    // Port 3 is pointed at a path that does not exist, so opening it would fail.
    environment["ZEL_COM3"] = (dir / "no-such-device").string();
    RunResult run = Run("zelpush", {});
    ASSERT_EQ(run.transcript.size(), 1u);
    EXPECT_EQ(run.transcript[0]["type"], "open");
    EXPECT_EQ(run.transcript[0]["title"], "Přenést do ZELa přes COM3");
    // A null answer records the cancelled dialog; the run still exits with 0.
    EXPECT_EQ(run.transcript[0]["answer"], nullptr);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Sender, FileThatCannotBeOpenedEndsTheRunAfterThePortIsOpen) {
    // What is no file is refused at once instead of read: a FIFO would hold the open (and
    // the port) for ever, a device would be read without end.
    ASSERT_EQ(mkfifo((dir / "fifo.zel").c_str(), 0644), 0);
    // A folder whose name looks like a text file must be refused just like the FIFO and the
    // device.
    fs::create_directory(dir / "slozka.txt");
    // Code 2 for a missing file, 3 for a missing folder, 5 for anything that is not a regular
    // file.
    const std::pair<const char*, const char*> cases[] = {
        {"nic.txt", "CHYBA! Nelze otevřít soubor nic.txt [kód 2]!"},
        {"chybi/nic.txt", "CHYBA! Nelze otevřít soubor chybi/nic.txt [kód 3]!"},
        {"fifo.zel", "CHYBA! Nelze otevřít soubor fifo.zel [kód 5]!"},
        {"slozka.txt", "CHYBA! Nelze otevřít soubor slozka.txt [kód 5]!"},
        {"/dev/zero", "CHYBA! Nelze otevřít soubor /dev/zero [kód 5]!"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        // The emulator's --wait of 2 lets it give up when no request ever comes, since the run
        // ends before any exchange.
        Pushed pushed = Push({file}, {"--wait", "2", "take", "got"});
        ASSERT_EQ(pushed.run.transcript.size(), 1u);
        EXPECT_EQ(pushed.run.transcript[0]["text"], message);
        EXPECT_EQ(pushed.run.transcript[0]["style"], 16);
        EXPECT_EQ(pushed.run.exitCode, 0);
        EXPECT_TRUE(pushed.exchanges.empty());
    }
    // Without a usable port the port's message comes first, and alone.
    settings = "Hint=1\n";
    // The line passed here is a path that does not exist, so the port itself cannot be opened;
    // Hint=1 would otherwise show the instruction box, yet only the port error appears.
    RunResult run = Run("zelpush", {"nic.txt"}, (dir / "no-such-device").string());
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
}

// Limits this process's address space, and so that of the programs it starts.
class AddressSpaceLimit {
  public:
    // Only the soft limit is lowered and the hard limit kept, so the destructor can raise it back
    // without privileges.
    explicit AddressSpaceLimit(rlim_t bytes) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

  private:
    rlimit old_{};
};

TEST_F(Sender, FileTooBigForMemoryIsRefused) {
#ifdef ZEL_SANITIZE
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // Sparse files: neither takes room on the disk.
    WriteFileBytes(dir / "velky.zel", "");
    // 2 << 30 is 2,147,483,648 bytes, twice the 1 GiB address space the run is given below.
    fs::resize_file(dir / "velky.zel", uintmax_t{2} << 30);
    WriteFileBytes(dir / "obri.zel", "");
    // (4 << 30) + 300 is 4,294,967,596 bytes, whose low 32 bits are 300, so a size cut to 32 bits
    // would look like a small file.
    fs::resize_file(dir / "obri.zel", (uintmax_t{4} << 30) + 300);  // past 32 bits
    for (const char* file : {"velky.zel", "obri.zel"}) {
        SCOPED_TRACE(file);
        answers = {"OK"};
        Emulator sim = StartEmulator({"--wait", "2", "take", "got"});
        RunResult run;
        {
            // The limit lives only in this block: the emulator, started before it, is not limited,
            // and the test process gets its address space back before finishing the emulator.
            AddressSpaceLimit limit(rlim_t{1} << 30);
            run = Run("zelpush", {"/f", file}, sim.line);
        }
        FinishEmulator(sim);
        // The instruction box comes first and the memory error after it.
        EXPECT_EQ(BoxTexts(run),
                  (std::vector<std::string>{kSectionInstruction,
                                            "CHYBA! Nedostatek paměti pro načtení souboru!"}));
        EXPECT_EQ(run.transcript.back()["style"], 16);
        EXPECT_EQ(run.exitCode, 0);
    }
}

// A file of the kernel's that reports a size of 4096 but holds less.
TEST_F(Sender, ShortReadAsksWhetherToGoOn) {
    const fs::path file = "/sys/devices/system/cpu/online";
    std::string content = ReadFileBytes(file);
    std::error_code error;
    // Skipped unless the file reads something and reports a size larger than what is read.
    if (content.empty() || fs::file_size(file, error) <= content.size()) {
        GTEST_SKIP() << file << " does not read short here";
    }
    // The count in the question is the number of bytes actually read, not the reported size.
    const std::string question = "POZOR! Ze souboru bylo načteno pouze " +
                                 std::to_string(content.size()) + " bajtů! Pokračovat v přenosu?";
    answers = {"NO"};
    // Answering No ends the run before any exchange, so the emulator needs its short --wait to
    // stop.
    Pushed refused = Push({file.string()}, {"--wait", "2", "take", "got"});
    ASSERT_EQ(refused.run.transcript.size(), 1u);
    EXPECT_EQ(refused.run.transcript[0]["text"], question);
    EXPECT_EQ(refused.run.transcript[0]["style"], 308);  // 52 with No as the default
    EXPECT_EQ(refused.run.exitCode, 0);
    EXPECT_TRUE(refused.exchanges.empty());

    answers = {"YES"};
    Pushed accepted = Push({file.string()}, {"take", "got"});
    EXPECT_EQ(BoxTexts(accepted.run), (std::vector<std::string>{question, kSent}));
    EXPECT_EQ(ReadFileBytes(dir / "got"), content);
    // The device gets only the file name, without its folders.
    EXPECT_EQ(accepted.device.summary["name"], "online");
}

// A file of the kernel's whose reading fails: the run-time error stop.
TEST_F(Sender, FailingReadIsARunTimeErrorStop) {
    const char* file = "/sys/class/net/lo/speed";
    int fd = open(file, O_RDONLY);
    char byte;
    // The test runs only where the first one-byte read fails with EINVAL.
    bool fails = fd >= 0 && read(fd, &byte, 1) < 0 && errno == EINVAL;
    if (fd >= 0) {
        close(fd);
    }
    if (!fails) {
        GTEST_SKIP() << file << " does not fail to read here";
    }
    Pushed pushed = Push({file}, {"--wait", "2", "take", "got"});
    ASSERT_EQ(pushed.run.transcript.size(), 1u);
    // The run-time error stop shows its own box, with caption Error and style 0, not the program's
    // Czech error boxes.
    EXPECT_EQ(pushed.run.transcript[0]["caption"], "Error");
    EXPECT_EQ(pushed.run.transcript[0]["style"], 0);
    // EINVAL is the layer's general failure, 31, shown as 162.
    EXPECT_EQ(
        pushed.run.transcript[0]["text"].get<std::string>().rfind("Runtime error 162 at 0x", 0),
        0u);
    EXPECT_EQ(pushed.run.exitCode, 162);
    EXPECT_TRUE(pushed.exchanges.empty());
}

}  // namespace
