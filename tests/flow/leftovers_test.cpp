// What a run made goes with its end: a run that ends unanswered (on both builds), or for a signal
// at any point after its port closed, leaves no temporary or staging file behind; what kill -9
// left, the next run removes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "backup_parts.h"
#include "local_users.h"
#include "needed_tool.h"
#include "receiver_fixture.h"

namespace {

// strace as the program's wrapper, with one fault on the run's answers file (its open or
// read is where the run stands at a question).
std::vector<std::string> AnswersFileFault(const fs::path& dir, const std::string& inject) {
    return {"strace",
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-P",
            (dir / "answers.txt").string(),
            "-e",
            "inject=" + inject};
}

// The run's files in the temporary folder: the private one of the Linux build, or under wine
// the prefix's (each user's AppData\Local\Temp).
std::vector<fs::path> RunFiles(const fs::path& privateFolder) {
    std::vector<fs::path> files;
    std::vector<fs::path> folders = {privateFolder};
    if (UnderWine()) {
        folders.clear();
        fs::path users = fs::path(std::getenv("WINEPREFIX")) / "drive_c" / "users";
        for (const auto& user : fs::directory_iterator(users)) {
            folders.push_back(user.path() / "AppData" / "Local" / "Temp");
        }
    }
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("~ZEL", 0) == 0) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A run nobody can answer ends with 125 and takes what it made with it: the data waiting in
// the temporary file for a name, or beside the target.
TEST_F(ReceiverFlow, UnansweredRunLeavesNoFileOfItsOwn) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"no answer at the save dialog", {}},
        {"no answer for the incomplete text", {"dopis.txt"}},
    };
    for (const auto& [what, arguments] : cases) {
        SCOPED_TRACE(what);
        // Into `dopis.txt` the device falls silent after its first frame: the text is
        // incomplete. The answers file has none.
        std::vector<std::string> faults;
        if (!arguments.empty()) {
            faults = {"silence:1"};
        }
        std::vector<fs::path> before = RunFiles(TemporaryFolder());
        RunResult run = Receive(PatternBytes(3000, 7), {"--no-name"}, arguments, faults);
        EXPECT_EQ(run.exitCode, 125) << run.errorOutput;
        EXPECT_EQ(RunFiles(TemporaryFolder()), before);
        EXPECT_TRUE(LeftFiles(dir).empty()) << LeftFiles(dir).front();
    }
}

TEST_F(ReceiverFlow, EndedRunLeavesNoFileOfItsOwn) {
    SKIP_UNDER_WINE("strace, the signals and the end handlers of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> answers;
        std::string inject;  // strace's fault on the answers file
        int exitCode;
    };
    // The answers file is opened at the run's first question, the save dialog here; with
    // `dopis.txt` the first question comes only for the incomplete data.
    const Case cases[] = {
        {"SIGTERM at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGTERM:when=1", 143},
        {"SIGHUP at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGHUP:when=1", 129},
        {"Ctrl-C at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGINT:when=1", 130},
        {"SIGTERM at the incomplete text",
         {"dopis.txt"},
         {"YES"},
         "openat:signal=SIGTERM:when=1",
         143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = c.answers;
        wrapper = AnswersFileFault(dir, c.inject);
        // Into `dopis.txt` the device falls silent after its first frame: the text is incomplete.
        std::vector<std::string> faults;
        if (!c.arguments.empty()) {
            faults = {"silence:1"};
        }
        RunResult run = Receive(PatternBytes(3000, 7), {"--no-name"}, c.arguments, faults);
        wrapper.clear();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errorOutput;
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(LeftFiles(dir).empty()) << LeftFiles(dir).front();
    }
}

}  // namespace

// What kill -9 left, the next run of the user removes, whichever target it has: each run
// notes what it makes in its own record first. Nothing is removed by its name alone.
TEST_F(ReceiverFlow, NextRunRemovesWhatKilledRunsLeft) {
    SKIP_UNDER_WINE("strace and kill -9 of the Linux build");
    SKIP_WITHOUT_TOOL("strace");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> faults;  // the device's
        fs::path left;                    // what the kill left
    };
    // The answers file is opened at the run's first question: the save dialog, or the
    // question about the incomplete text, which comes after the device fell silent.
    const Case cases[] = {
        {"killed at the save dialog", {}, {}, {}},
        {"killed with the text beside its target",
         {"dopis.txt"},
         {"silence:1"},
         dir / ".dopis.txt.zelpart"},
    };
    // Not a file of any run: it stays.
    const fs::path planted = TemporaryFolder() / TemporaryFileName(1);
    fs::create_directories(TemporaryFolder());
    fs::permissions(TemporaryFolder(), fs::perms::owner_all);
    WriteFileBytes(planted, "someone's");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = {"CANCEL"};
        wrapper = AnswersFileFault(dir, "openat:signal=SIGKILL:when=1");
        Receive(PatternBytes(3000, 7), {"--no-name"}, c.arguments, c.faults);
        wrapper.clear();
        fs::path left = c.left;
        for (const fs::path& file : TemporaryFiles()) {
            if (file != planted) {
                left = file;
            }
        }
        ASSERT_TRUE(fs::exists(left));
        ASSERT_EQ(NamesIn(StateFolder()).size(), 1u);  // the killed run's record

        RunResult next = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
        EXPECT_EQ(BoxTexts(next),
                  std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
        EXPECT_FALSE(fs::exists(left));
        EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});
        EXPECT_TRUE(LeftFiles(dir).empty()) << LeftFiles(dir).front();
    }
    EXPECT_EQ(ReadFileBytes(planted), "someone's");
}

// A swap record cut short (kill -9 while it was written, before any part changed) is no
// record: the next run drops it with the staging files it would have named, and the backup
// stays all old.
TEST_F(ReceiverFlow, SwapRecordCutShortGoesWithItsStagingFiles) {
    SKIP_UNDER_WINE("strace and kill -9 of the Linux build");
    SKIP_WITHOUT_TOOL("strace");
    KillSwapAtRename(dir, "z.ze0", 1);
    ASSERT_EQ(SwapRecords().size(), 1u);
    fs::resize_file(StateFolder() / SwapRecords().front(),
                    0);                    // as a kill while it was written leaves it
    ASSERT_EQ(LeftFiles(dir).size(), 8u);  // the parts and their staging files

    RunResult next = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    EXPECT_EQ(BoxTexts(next), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});
    EXPECT_EQ(LeftFiles(dir), (std::vector<std::string>{"z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
    EXPECT_EQ(NewAndOldParts(dir), std::make_pair(0, 4));
}

// A run still going keeps its files, whatever a run of another PID namespace makes of its
// process number: there it names no process, or another one.
TEST_F(ReceiverFlow, LiveRunKeepsItsFilesAcrossPidNamespaces) {
    SKIP_UNDER_WINE("PID namespaces of the Linux host");
    SKIP_WITHOUT_TOOL("strace");
    SKIP_WITHOUT_TOOL("unshare");
    SKIP_UNLESS_FOUND(geteuid() == 0, "root, for a PID namespace of its own");
    const std::string data = PatternBytes(3000, 4);
    WriteFileBytes(dir / "device" / "data", data);
    // The live run waits at its save dialog: the answers file opens only after a while.
    answers = {"FILE ulozeno.txt"};
    wrapper = AnswersFileFault(dir, "openat:delay_enter=8000000");
    Emulator sim = StartEmulator({"--no-name", "send", "device/data"});
    pid_t live = Start("zelpull", {}, sim.line);
    FinishEmulator(sim);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (TemporaryFiles().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(TemporaryFiles().size(), 1u);

    wrapper = {"unshare", "-p", "-f", "--mount-proc"};
    RunResult other = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    wrapper.clear();
    EXPECT_EQ(other.exitCode, 0) << other.errorOutput;
    EXPECT_EQ(TemporaryFiles().size(), 1u);

    RunResult run = Wait(live, "zelpull");
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadFileBytes(dir / "ulozeno.txt"), data);
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});
}

// Files are told apart by what they are, not by how their path is spelled: a later run whose
// folders are spelled otherwise (TMPDIR=/tmp//) still leaves the staging files of an
// unfinished swap to it, and the next run into the backup finishes it.
TEST_F(ReceiverFlow, OtherSpellingOfTheFoldersLeavesAnUnfinishedSwapWhole) {
    SKIP_UNDER_WINE("strace and kill -9 of the Linux build");
    SKIP_WITHOUT_TOOL("strace");
    // The parts in a folder the run may not write: their staging files wait in the temporary
    // folder, and each is written into its part.
    fs::path folder = dir / "jen";
    fs::create_directories(folder);
    const bool root = geteuid() == 0;
    WriteOldParts(folder, kNobody);
    if (root) {
        RunAs(kNobody);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    Emulator sim = StartEmulator(SendParts(dir));
    fs::permissions(sim.line, fs::perms::all);  // the line, for the other user too
    // Killed as the second part's staging file goes: part 0 new, the rest waiting.
    wrapper = StraceFault("unlink:signal=SIGKILL:when=2");
    Run("zelpull", {"/b", "jen/z.ze0"}, sim.line);
    wrapper.clear();
    FinishEmulator(sim);
    ASSERT_EQ(NewAndOldParts(folder).first, 2);

    environment["TMPDIR"] = (dir / "tmp").string() + "//";
    environment["XDG_STATE_HOME"] = (dir / "state").string() + "//";
    RunResult other = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    environment["TMPDIR"] = (dir / "tmp").string();
    environment["XDG_STATE_HOME"] = (dir / "state").string();
    EXPECT_EQ(BoxTexts(other), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});

    RunResult next = Run("zelpull", {"/b", "jen/z.ze0"}, (dir / "zadny-port").string());
    user = 0;
    EXPECT_EQ(BoxTexts(next), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(NewAndOldParts(folder), std::make_pair(4, 0));
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
        EXPECT_TRUE(fs::is_empty(entry.path())) << entry.path();
    }
}

// A temporary folder that another user made first under the victim's name (open to all) is
// not used, nor does it cost the record of a swap: the victim's run takes a fresh private
// folder and says so once, and the record lives in the victim's own state folder. Without the
// users, the folder is the tests' user's own, open to all, and the test then skips.
TEST_F(ReceiverFlow, PlantedTemporaryFolderCostsNothing) {
    SKIP_UNDER_WINE("the temporary folder of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    const LocalUsers users = TestUsers();
    const bool twoUsers = users.missing.empty();
    if (twoUsers) {
        RunAs(users.victim.uid);
    }
    fs::path planted = TemporaryFolder();
    auto plant = [&] {
        return mkdir(planted.c_str(), 0777) == 0 && chmod(planted.c_str(), 0777) == 0;
    };
    ASSERT_TRUE(twoUsers ? AsUser(users.other, plant) : plant());
    const std::string warning = "zelpull: dočasná složka " + planted.string() + " není jen vaše";

    // A text without a name on the command line: received in the fresh folder, saved, and
    // nothing left in the current folder nor in the planted one.
    const std::string data = PatternBytes(700, 2);
    RunResult run = Receive(data, {"--name", "ZPRAVA"}, {});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_EQ(ReadFileBytes(dir / "ZPRAVA.txt"), data);
    EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{"ZPRAVA.txt"});
    EXPECT_TRUE(fs::is_empty(planted));
    size_t first = run.errorOutput.find(warning);
    EXPECT_NE(first, std::string::npos) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find(warning, first + 1), std::string::npos) << run.errorOutput;
    EXPECT_EQ(NamesIn(dir / "tmp"), std::vector<std::string>{planted.filename().string()});

    // A complete backup killed at its third rename: the next run finishes it.
    KillSwapAtRename(dir, "z.ze0", 3);
    RunResult next = Run("zelpull", {"/b", "z.ze0"}, (dir / "zadny-port").string());
    user = 0;
    EXPECT_EQ(BoxTexts(next), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(NewAndOldParts(dir), std::make_pair(4, 0));
    EXPECT_TRUE(fs::is_empty(planted));
    SKIP_WITHOUT_LOCAL_USERS(users);
}

// Staging files that a finished swap could not remove (their folder became read-only while the
// parts were written into their files) keep the run's record: a later run removes them once
// it may.
TEST_F(ReceiverFlow, StagingFilesLeftInAReadOnlyFolderGoLater) {
    SKIP_UNDER_WINE("rights of the Linux layer");
    const bool root = geteuid() == 0;
    fs::path folder = dir / "slozka";
    fs::create_directories(folder);
    WriteOldParts(folder, kNobody);
    if (root) {
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        RunAs(kNobody);
    }
    // Paced at the line's speed, the parts take seconds: the folder is closed meanwhile.
    std::vector<std::string> simArguments = SendParts(dir);
    simArguments.insert(simArguments.begin(), "--pace");
    Emulator sim = StartEmulator(simArguments);
    fs::permissions(sim.line, fs::perms::all);
    pid_t pid = Start("zelpull", {"/b", "slozka/z.ze0"}, sim.line);
    WaitUntilThere(folder / ".z.ze3.zelpart");
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder, readOnly);
    RunResult run = Wait(pid, "zelpull");
    FinishEmulator(sim);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_EQ(NewAndOldParts(folder), std::make_pair(4, 0));
    EXPECT_EQ(LeftFiles(folder).size(), 8u);  // the parts, and their staging files
    EXPECT_EQ(NamesIn(StateFolder()).size(), 1u);

    RunResult still = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    EXPECT_EQ(LeftFiles(folder).size(), 8u);
    fs::permissions(folder, fs::perms::owner_all | readOnly);
    RunResult later = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    user = 0;
    EXPECT_EQ(BoxTexts(later), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(LeftFiles(folder), (std::vector<std::string>{"z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
    EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});
}
