/*
 * Starts zelsim and the programs under test as children of the test process, each with the test's
 * folder, settings, scripted answers and environment, then waits for them under a deadline and
 * gathers exit codes, output and transcript. StartEmulator comes first, since the line it reads
 * back from zelsim is what Run passes as ZEL_COM1 or, under wine, points COM1 at. FinishEmulator
 * waits for zelsim and parses its last output line. Only emulator pids go into started_, which
 * TearDown kills. Start and Wait share fixed file names in `dir`, which a second Start before Wait
 * would overwrite.
 */
#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "emulator_output.h"

namespace {

// The pointers point into `texts`, which must outlive them unchanged; the trailing null ends the
// list, as execv and execvp need.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for the child up to `waitMs`; kills it when it overruns.
int WaitFor(pid_t pid, int waitMs, bool& timedOut) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int status = 0;
    timedOut = false;
    // Polls every 2 ms; after the deadline the child is killed and reaped with a blocking wait, so
    // no zombie stays.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A child ended by a signal gives 128 plus the signal's number, as a shell shows it: killed by
    // SIGKILL gives 137.
    return 128 + WTERMSIG(status);
}

// COM1 of the run's wine is a link in ZEL_WINE_DIR: replaced in one step, never missing.
void PointComOneAt(const fs::path& device) {
    fs::path link = fs::path(std::getenv("ZEL_WINE_DIR")) / "com1";
    fs::path fresh = link;
    fresh += ".new";
    // create_symlink fails on an existing name, so a stale .new from an earlier run goes first;
    // rename then replaces com1 in one step.
    fs::remove(fresh);
    fs::create_symlink(device, fresh);
    fs::rename(fresh, link);
}

}  // namespace

std::string BinPath(const std::string& program) {
    if (UnderWine() && program != "zelsim") {
        return std::string(std::getenv("ZEL_WINDOWS_BIN")) + "/" + program + ".exe";
    }
    return std::string(ZEL_BIN_DIR) + "/" + program;
}

std::string ProgramPath(const fs::path& path) {
    std::string text = path.string();
    if (!UnderWine()) {
        return text;
    }
    std::replace(text.begin(), text.end(), '/', '\\');
    // /tmp/a/b.txt becomes Z:\tmp\a\b.txt, while a relative a/b.txt becomes a\b.txt.
    return path.is_absolute() ? "Z:" + text : text;
}

bool UnderWine() {
    const char* windowsBin = std::getenv("ZEL_WINDOWS_BIN");
    // An empty ZEL_WINDOWS_BIN counts as unset.
    return windowsBin != nullptr && *windowsBin != '\0';
}

UserIds IdsOf(uid_t user) {
    UserIds ids{user, static_cast<gid_t>(user), {}};
    const passwd* entry = getpwuid(user);
    if (entry == nullptr) {
        ids.groups.push_back(ids.gid);
        return ids;
    }
    ids.gid = entry->pw_gid;
    const std::string name = entry->pw_name;
    // getgrouplist returns -1 when the user is in more than 16 groups and sets count to the number
    // needed; the second call then fits, and the last resize trims the list to the count found.
    int count = 16;
    ids.groups.resize(static_cast<size_t>(count));
    if (getgrouplist(name.c_str(), ids.gid, ids.groups.data(), &count) < 0) {
        ids.groups.resize(static_cast<size_t>(count));
        getgrouplist(name.c_str(), ids.gid, ids.groups.data(), &count);
    }
    ids.groups.resize(static_cast<size_t>(count));
    return ids;
}

bool TakeIds(const UserIds& ids) {
    // Groups and gid are set before the uid, since a process that has left root can no longer
    // change them; && stops at the first failure.
    return setgroups(ids.groups.size(), ids.groups.data()) == 0 && setgid(ids.gid) == 0 &&
           setuid(ids.uid) == 0;
}

void FlowTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("zelflow-" + std::to_string(getpid()) + "-" +
                                       info->test_suite_name() + "-" + info->name());
    // Names of typed or parameterised tests can hold '<', '>' and spaces; these become '_' in the
    // folder name.
    for (char& c : const_cast<std::string&>(dir.native())) {
        if (c == '<' || c == '>' || c == ' ') {
            c = '_';
        }
    }
    // Clears whatever an earlier run with the same pid and test name left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    environment["TMPDIR"] = (dir / "tmp").string();
    fs::create_directories(dir / "tmp");
    // The records runs leave to the next run: the test's own, never the user's.
    environment["XDG_STATE_HOME"] = (dir / "state").string();
    // No adapter is plugged in unless a test makes one: the machine's own /dev is never read.
    environment["ZEL_DEVICES"] = (dir / "dev").string();
}

void FlowTest::TearDown() {
    for (pid_t pid : started_) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // A failed test's folder is kept so it can be looked at.
    if (!HasFailure()) {
        fs::remove_all(dir);
    }
}

int HoldLine(const std::string& line) {
    // O_CLOEXEC keeps the held descriptor out of programs the test starts later, so only this
    // process holds the lock.
    int holder = open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (holder >= 0 && flock(holder, LOCK_EX | LOCK_NB) != 0) {
        close(holder);
        return -1;
    }
    return holder;
}

void MakeDeviceFolder(const fs::path& root, const std::vector<std::string>& names,
                      const std::string& device) {
    for (const std::string& name : names) {
        fs::create_directories((root / name).parent_path());
        fs::create_symlink(device, root / name);
    }
}

int OpenSpareTerminal(std::string& path) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return -1;
    }
    // Filled only on success; when -1 is returned, `path` keeps its old value.
    path = ptsname(master);
    return master;
}

Emulator FlowTest::StartEmulator(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::vector<std::string> argv = {BinPath("zelsim"), "--quiet", "--wait", "20"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Starts at 1 to skip the program path; each --wait gets 8 seconds more, including one a test
    // passes in `arguments`.
    for (size_t i = 1; UnderWine() && i + 1 < argv.size(); ++i) {
        if (argv[i] == "--wait") {
            // A program under wine takes seconds to start: the device waits that much longer.
            argv[i + 1] = std::to_string(std::stoi(argv[i + 1]) + 8);
        }
    }
    pid_t pid = fork();
    if (pid == 0) {
        // dup2's copy has no close-on-exec, so stdout stays open through execv while both original
        // pipe ends close.
        dup2(pipeFds[1], STDOUT_FILENO);
        // zelsim starts in the test's folder, so relative file names in `arguments` resolve there.
        chdir(dir.c_str());
        auto pointers = CStrings(argv);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    // With the parent's write end closed, reading the pipe sees its end once zelsim exits.
    close(pipeFds[1]);
    started_.push_back(pid);
    Emulator emulator{pid, pipeFds[0], ReadLinePath(pipeFds[0], 5000)};
    EXPECT_FALSE(emulator.line.empty()) << "zelsim printed no line";
    return emulator;
}

EmulatorReport FlowTest::FinishEmulator(Emulator& emulator, int waitMs) {
    EmulatorReport report;
    bool timedOut = false;
    report.exitCode = WaitFor(emulator.pid, waitMs, timedOut);
    // Parsed without exceptions: a last line that is not JSON leaves summary discarded.
    report.summary = Json::parse(LastLine(ReadRest(emulator.output)), nullptr, false);
    close(emulator.output);
    EXPECT_FALSE(timedOut) << "zelsim did not finish";
    return report;
}

RunResult FlowTest::Run(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& line, int timeoutMs) {
    return Wait(Start(program, arguments, line), program, timeoutMs);
}

pid_t FlowTest::Start(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& line) {
    fs::path ini = dir / "win.ini";
    if (UnderWine()) {
        ini = fs::path(std::getenv("WINEPREFIX")) / "drive_c" / "windows" / "win.ini";
        // With no line, COM1 leads to a name in `dir` that this code never creates.
        PointComOneAt(line.empty() ? dir / "no-device" : fs::path(line));
    }
    std::ofstream(ini) << "[ZEL]\n" << settings;
    fs::path answerFile = dir / "answers.txt";
    {
        // The scope closes the stream, so the answers are on disk before the fork.
        std::ofstream out(answerFile);
        for (const std::string& answer : answers) {
            out << answer << "\n";
        }
    }
    fs::path transcript = dir / "transcript.jsonl";
    // Removed so that Wait reads only this run's transcript.
    fs::remove(transcript);
    fs::path output = dir / "stdout.txt";
    fs::path errors = dir / "stderr.txt";

    std::vector<std::string> argv = {BinPath(program)};
    if (UnderWine()) {
        argv.insert(argv.begin(), "wine");
    }
    // The order is wrapper, then wine, then the program and its arguments, for example strace …
    // wine zelpull.exe got.txt.
    argv.insert(argv.begin(), wrapper.begin(), wrapper.end());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> env = environment;
    env["ZEL_UI"] = "script";
    env.insert({"ZEL_INI", ini.string()});  // a test may name another
    env["ZEL_ANSWERS"] = answerFile.string();
    env["ZEL_TRANSCRIPT"] = transcript.string();
    if (!wrapper.empty() && wrapper.front() == "strace") {
        // LeakSanitizer cannot look at a process that strace follows: its check would fail
        // every run that ends normally there.
        env.insert({"ASAN_OPTIONS", "detect_leaks=0"});
    }
    if (!line.empty()) {
        env["ZEL_COM1"] = line;
    }
    if (UnderWine()) {
        // Windows takes its temporary folder from the prefix; wine would start a server of
        // its own for a TMPDIR of its own.
        env.erase("TMPDIR");
    }
    const bool otherUser = user != 0 && geteuid() == 0;
    // The user database is read here, before the fork, and never in the child.
    const UserIds ids = otherUser ? IdsOf(user) : UserIds{};
    pid_t pid = fork();
    if (pid == 0) {
        if (captureOutput) {
            int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
        }
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        chdir((workDir.empty() ? dir : workDir).c_str());
        // When the tests run as root but cannot become `user`, the child ends with 126 before
        // anything runs.
        if (otherUser && !TakeIds(ids)) {
            _exit(126);
        }
        // Set after the fork, in the child, so the test process's own environment stays as it was.
        for (const auto& [key, value] : env) {
            setenv(key.c_str(), value.c_str(), 1);
        }
        auto pointers = CStrings(argv);
        // execvp searches PATH, which strace and wine need; 127 when nothing could be run.
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    return pid;
}

RunResult FlowTest::Wait(pid_t pid, const std::string& program, int timeoutMs) {
    RunResult result;
    result.exitCode = WaitFor(pid, timeoutMs, result.timedOut);
    if (captureOutput) {
        result.output = ReadFileBytes(dir / "stdout.txt");
    }
    result.errorOutput = ReadFileBytes(dir / "stderr.txt");
    std::ifstream lines(dir / "transcript.jsonl");
    for (std::string entry; std::getline(lines, entry);) {
        // Each transcript line must be JSON: this parse throws on one that is not.
        result.transcript.push_back(Json::parse(entry));
    }
    EXPECT_FALSE(result.timedOut) << program << " did not finish";
    return result;
}

std::vector<std::string> BoxTexts(const RunResult& result) {
    std::vector<std::string> texts;
    for (const Json& entry : result.transcript) {
        // Only entries of type box count; entries of other types are left out.
        if (entry["type"] == "box") {
            texts.push_back(entry["text"]);
        }
    }
    return texts;
}
