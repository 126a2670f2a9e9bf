// What Zelpull's runs may never cost: two runs at once each keep their own data, a save onto
// the received file itself is refused, an existing target stays the same file, and no run
// leaves hidden staging files behind.
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <functional>

#include "local_users.h"
#include "receiver_fixture.h"

namespace {

std::vector<std::string> HiddenFiles(const fs::path& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.') {
            hidden.push_back(entry.path().string());
        }
    }
    return hidden;
}

struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// Two adapters at once: each run receives into a temporary file of its own, so neither
// truncates nor saves the other's data.
TEST_F(ReceiverFlow, OverlappingRunsEachSaveTheirOwnDevicesBytes) {
    std::string first = PatternBytes(4000, 1);
    std::string second = PatternBytes(4000, 2);
    WriteFileBytes(dir / "device" / "a", first);
    WriteFileBytes(dir / "device" / "b", second);
    // Paced at the line's speed, each transfer takes most of a second: the two overlap.
    Emulator a = StartEmulator({"--pace", "--name", "PRVNI", "send", "device/a"});
    Emulator b = StartEmulator({"--pace", "--name", "DRUHY", "send", "device/b"});
    pid_t runA = Start("zelpull", {}, a.line);
    pid_t runB = Start("zelpull", {}, b.line);
    EXPECT_EQ(Wait(runA, "zelpull").exitCode, 0);
    EXPECT_EQ(Wait(runB, "zelpull").exitCode, 0);
    FinishEmulator(a);
    FinishEmulator(b);
    EXPECT_EQ(ReadFileBytes(dir / "PRVNI.txt"), first);
    EXPECT_EQ(ReadFileBytes(dir / "DRUHY.txt"), second);
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));
}

// A person may name the temporary file itself for an incomplete text; a copy onto the file
// itself (by any spelling) would end with it deleted. Refused with 32, the data kept.
TEST_F(ReceiverFlow, SavingOntoTheReceivedFileItselfIsRefused) {
    std::string data = PatternBytes(300);
    WriteFileBytes(dir / "device" / "data", data);
    Emulator silent = StartEmulator({"--no-name", "--fault", "silence:1", "send", "device/data"});
    answers = {};
    pid_t first = Start("zelpull", {}, silent.line);
    // Named after the run's process; the answers are read only once the transfer has broken.
    std::string temporary = (TemporaryFolder() / TemporaryFileName(first)).string();
    WriteFileBytes(dir / "answers.txt", "YES\nFILE " + temporary + "\n");
    RunResult run = Wait(first, "zelpull");
    FinishEmulator(silent);
    ASSERT_EQ(run.transcript.size(), 3u);
    EXPECT_EQ(run.transcript[2]["text"], "POZOR! Nelze uložit soubor " + temporary + " [kód 32]!");
    EXPECT_EQ(run.transcript[2]["style"], 48);
    EXPECT_EQ(ReadFileBytes(temporary), data.substr(0, 128));
    EXPECT_EQ(fs::status(temporary).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(temporary);

    // In the save loop, the same file spelled through "..": the error box, the dialog again.
    settings = "Hint=0\nReadTotalTimeoutConstant_In=4000\nReadTotalTimeoutConstant_Out=1500\n";
    WriteFileBytes(dir / "device" / "data", "data");
    Emulator sim = StartEmulator({"--no-name", "--fault", "late:0=1500", "send", "device/data"});
    answers = {};
    pid_t pid = Start("zelpull", {}, sim.line);
    // The run's temporary file is named after its process; the answers are read only after
    // the transfer, which the late first frame holds back.
    std::string spelled = (dir / "tmp" / ".." / "tmp" / TemporaryFolder().filename()).string() +
                          "/" + TemporaryFileName(pid);
    WriteFileBytes(dir / "answers.txt", "FILE " + spelled + "\nCANCEL\nYES\n");
    run = Wait(pid, "zelpull");
    FinishEmulator(sim);
    EXPECT_EQ(BoxTexts(run),
              (std::vector<std::string>{"CHYBA! Nelze uložit soubor " + spelled + " [kód 32]!",
                                        kDiscard}));
    ASSERT_EQ(run.transcript.size(), 4u);
    EXPECT_EQ(run.transcript[1]["style"], 16);
    EXPECT_EQ(run.transcript[2]["file"], spelled);  // the dialog came back
    EXPECT_TRUE(fs::is_empty(TemporaryFolder()));   // discarded only when the user said so
}

// After a completed transfer an existing target is the same file as before, with the new
// content: a link still points where it did, rights, owner and other names stay, a device
// stays a device. Where no staging file can stand beside it (a folder the user may not
// write), the transfer is staged in the private temporary folder.
TEST_F(ReceiverFlow, ExistingTargetStaysTheSameFile) {
    bool root = geteuid() == 0;
    struct Case {
        const char* what;
        std::string argument;  // the target as given
        fs::path file;         // the file that must take the data
        std::function<void()> make;
        bool asNobody = false;  // when root: run as an ordinary user
        bool rootOnly = false;
    };
    const std::string data = PatternBytes(700, 9);
    const Case cases[] = {
        {"link", "odkaz.txt", dir / "skutecny" / "cil.txt",
         [&] {
             fs::create_directories(dir / "skutecny");
             WriteFileBytes(dir / "skutecny" / "cil.txt", "older");
             fs::create_symlink("skutecny/cil.txt", dir / "odkaz.txt");
         }},
        {"private", "soukromy.txt", dir / "soukromy.txt",
         [&] {
             WriteFileBytes(dir / "soukromy.txt", "older");
             fs::permissions(dir / "soukromy.txt", fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"hard link", "a.txt", dir / "b.txt",
         [&] {
             WriteFileBytes(dir / "a.txt", "older");
             fs::create_hard_link(dir / "a.txt", dir / "b.txt");
         }},
        {"other owner", "cizi.txt", dir / "cizi.txt",
         [&] {
             WriteFileBytes(dir / "cizi.txt", "older");
             ASSERT_EQ(chown((dir / "cizi.txt").c_str(), kNobody, kNobody), 0);
         },
         false, true},
        {"device", "zarizeni", dir / "zarizeni",
         [&] { ASSERT_EQ(mknod((dir / "zarizeni").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
         false, true},
        {"read-only folder", "jen/cil.txt", dir / "jen" / "cil.txt",
         [&] {
             fs::create_directories(dir / "jen");
             WriteFileBytes(dir / "jen" / "cil.txt", "older");
             if (root) {
                 ASSERT_EQ(chown((dir / "jen" / "cil.txt").c_str(), kNobody, kNobody), 0);
                 fs::permissions(dir, fs::perms::all);  // the run's transcript
                 fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
             }
             fs::permissions(dir / "jen", fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.rootOnly && !root) {
            continue;  // only root may give a file away or make a device
        }
        SCOPED_TRACE(c.what);
        c.make();
        bool device = fs::is_character_file(c.file);
        struct stat before = StatOf(c.file);
        user = c.asNobody && root ? kNobody : 0;
        RunResult run = Receive(data, {"--no-name"}, {c.argument});
        user = 0;
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        struct stat after = StatOf(c.file);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (!device) {
            EXPECT_EQ(ReadFileBytes(c.file), data);
        }
        EXPECT_EQ(fs::is_symlink(dir / c.argument), std::string(c.what) == "link");
        EXPECT_TRUE(HiddenFiles(dir).empty()) << HiddenFiles(dir)[0];
        for (const auto& folder : fs::directory_iterator(dir / "tmp")) {
            EXPECT_TRUE(fs::is_empty(folder.path())) << folder.path();
        }
    }
}

// Every end of a run deletes the staging files that hold nothing the user keeps; received
// data kept because saving failed stay under a visible name beside the target.
TEST_F(ReceiverFlow, NoHiddenStagingFilesAreLeftBehind) {
    // A later part of a complete backup cannot be created: the fatal message.
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / "device" / ("p" + std::to_string(part)), PatternBytes(200, part));
        simArguments.push_back("device/p" + std::to_string(part));
    }
    fs::create_directory(dir / "z.ze1");
    Emulator sim = StartEmulator(simArguments);
    RunResult run = Run("zelpull", {"/b", "z.ze0"}, sim.line);
    FinishEmulator(sim);
    EXPECT_EQ(BoxTexts(run),
              std::vector<std::string>{"CHYBA! Nelze vytvořit soubor z.ze1 [kód 5]!"});
    EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{"z.ze1"});
    fs::remove(dir / "z.ze1");

    // A write that fails (here past the file size limit) is the run-time error stop: the
    // target was never touched, and its staging file goes.
    WriteFileBytes(dir / "cil.txt", "what was there");
    WriteFileBytes(dir / "device" / "data", PatternBytes(3000));
    sim = StartEmulator({"--no-name", "send", "device/data"});
    std::signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails instead of ending the run
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small{1000, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    pid_t pid = Start("zelpull", {"cil.txt"}, sim.line);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    run = Wait(pid, "zelpull");
    FinishEmulator(sim);
    ASSERT_EQ(BoxTexts(run).size(), 1u);
    EXPECT_EQ(BoxTexts(run)[0].rfind("Runtime error 162 at 0x", 0), 0u);
    EXPECT_EQ(run.exitCode, 162);
    EXPECT_EQ(ReadFileBytes(dir / "cil.txt"), "what was there");
    EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{"cil.txt"});

    // An incomplete text that cannot be saved where chosen, its target there before the run:
    // the part stays beside the target where it can be seen.
    std::string data = PatternBytes(300);
    answers = {"YES", "FILE chybi/x.txt"};
    run = Receive(data, {"--no-name"}, {"cil.txt"}, {"silence:1"});
    EXPECT_EQ(BoxTexts(run).back(),
              "POZOR! Nelze uložit soubor " + Folder() + "chybi/x.txt [kód 3]!");
    EXPECT_EQ(ReadFileBytes(dir / "cil.txt"), "what was there");
    EXPECT_EQ(ReadFileBytes(dir / "cil.txt.zelpart"), data.substr(0, 128));
    EXPECT_EQ(LeftFiles(dir), (std::vector<std::string>{"cil.txt", "cil.txt.zelpart"}));
}

}  // namespace
