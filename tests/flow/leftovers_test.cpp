// What a run made goes with its end: a run that ends unanswered (on both builds), or for a signal
// at any point after its port closed, leaves no temporary or staging file behind; what kill -9
// left, the next run removes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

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

// What kill -9 or a power cut left, the next run removes: the temporary file of a run whose
// process is gone, or whose number a later process took; never the file of a run still going,
// nor one that an unfinished swap names.
TEST_F(ReceiverFlow, NextRunRemovesTheTemporaryFilesOfEndedRunsOnly) {
    SKIP_UNDER_WINE("strace and kill -9 of the Linux build");
    SKIP_WITHOUT_TOOL("strace");
    // A run killed at its save dialog.
    answers = {"CANCEL"};
    wrapper = AnswersFileFault(dir, "openat:signal=SIGKILL:when=1");
    Receive(PatternBytes(3000, 7), {"--no-name"}, {});
    wrapper.clear();
    ASSERT_EQ(TemporaryFiles().size(), 1u);
    std::string killedFile = TemporaryFiles()[0].filename().string();

    // A process number that is free again: a child that ended.
    pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    std::string alive = std::to_string(getpid());  // this test, older than any file it writes
    fs::path folder = TemporaryFolder();
    struct Case {
        std::string name;
        bool stays;
    };
    const Case cases[] = {
        {killedFile, false},
        {"~ZELTEMP-" + std::to_string(gone) + "-1.TMP", false},
        {"~ZELTEMP-" + alive + "-1.TMP", true},
        {"~ZELTEMP-" + alive + "-2.TMP", false},                // written before the process began
        {"~ZELTEMP-" + std::to_string(gone) + "-3.TMP", true},  // an unfinished swap's
        {"~ZELTEMP-dopis-1.TMP", true},
        {"dopis.TMP", true},
    };
    for (const Case& c : cases) {
        if (!fs::exists(folder / c.name)) {
            WriteFileBytes(folder / c.name, "data");
        }
    }
    fs::last_write_time(folder / ("~ZELTEMP-" + alive + "-2.TMP"),
                        fs::last_write_time(folder / killedFile) - std::chrono::hours(24 * 365));
    // A record: its folder's identity, then per part the names, whether the target was there,
    // and the target's and the staging file's identities.
    struct stat here {};
    ASSERT_EQ(stat(dir.c_str(), &here), 0);
    std::string swapRecord;
    for (const std::string& field :
         {std::string("ZELSWAP2"), std::to_string(here.st_dev), std::to_string(here.st_ino),
          std::string("1"), std::string("z.ze0"),
          (folder / ("~ZELTEMP-" + std::to_string(gone) + "-3.TMP")).string(), std::string("0"),
          std::string("0"), std::string("0"), std::string("0"), std::string("0")}) {
        swapRecord += field + '\0';
    }
    WriteFileBytes(folder / "~ZELSWAP-00000000.TMP", swapRecord);

    RunResult next = Run("zelpull", {"jiny.txt"}, (dir / "zadny-port").string());
    EXPECT_EQ(BoxTexts(next), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(folder / c.name), c.stays) << c.name;
    }
}
