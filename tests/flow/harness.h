// Runs the real programs and the device emulator for flow tests: each test gets a folder of
// its own with a settings file, scripted answers and a transcript.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "byte_files.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string BinPath(const std::string& program);

// Whether the programs under test are the Windows ones, run under wine: ZEL_WINDOWS_BIN names
// their folder and ZEL_WINE_DIR the run's wine (tests/windows/wine-prefix). zelsim is always
// the Linux one. COM1 is a link in ZEL_WINE_DIR that each run points at its zelsim's line, and
// the settings go to the prefix's WIN.INI.
bool UnderWine();

// A path as the program under test writes it: with "\\" under wine, and an absolute one on
// drive Z:, where wine shows the Linux root.
std::string ProgramPath(const fs::path& path);

// Where wine 8 is not Windows, the test is skipped with the reason: a known gap of wine, not
// of the programs.
#define SKIP_KNOWN_WINE_GAP(reason) \
    if (UnderWine())                \
    GTEST_SKIP() << "known gap of wine 8: " << (reason)
// What only the Linux build has (its settings file, its paths, its signals).
#define SKIP_UNDER_WINE(reason) \
    if (UnderWine())            \
    GTEST_SKIP() << "Linux build only: " << (reason)

// A user's ids as a process takes them: the user's own group and every group the user is in
// (where the user has no entry in the user database, a group of the same number).
struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};
// Looked up before a fork: the database is not read in the child.
UserIds IdsOf(uid_t user);
// In a child process of the tests running as root: becomes that user; whether it could.
bool TakeIds(const UserIds& ids);

struct Emulator {
    pid_t pid = -1;
    int output = -1;
    std::string line;  // the slave path the program opens
};

// Opens the line and takes its lock, as another program holding the port does; -1 when
// either fails.
int HoldLine(const std::string& line);

// A folder that stands for /dev (ZEL_DEVICES): each of `names` ("ttyUSB0",
// "serial/by-id/usb-X") a link to `device`.
void MakeDeviceFolder(const fs::path& root, const std::vector<std::string>& names,
                      const std::string& device);

// A pseudo-terminal nobody talks on, to stand for a serial device that opens; its path in
// `path`, the master's descriptor returned (-1 on failure).
int OpenSpareTerminal(std::string& path);

struct EmulatorReport {
    int exitCode = -1;
    Json summary;  // the JSON line zelsim prints at the end
};

struct RunResult {
    int exitCode = -1;
    bool timedOut = false;
    std::string output;
    std::string errorOutput;
    std::vector<Json> transcript;
};

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings file content below [ZEL]; short time-outs keep the suite fast.
    std::string settings =
        "Hint=0\nReadTotalTimeoutConstant_In=150\nReadTotalTimeoutConstant_Out=1500\n";
    std::vector<std::string> answers;
    std::map<std::string, std::string> environment;
    fs::path dir;
    fs::path workDir;  // where the program starts; `dir` when empty
    uid_t user = 0;    // when not 0 (and the tests run as root), the program runs as this user,
                       // with its groups
    std::vector<std::string> wrapper;  // a program the run goes through (strace), its arguments
    // Standard output into RunResult::output, through a file "stdout.txt" in `dir`; else it
    // goes where the test's own goes.
    bool captureOutput = false;

    Emulator StartEmulator(const std::vector<std::string>& arguments);
    EmulatorReport FinishEmulator(Emulator& emulator, int waitMs = 10000);
    // Runs a program in `dir` with the scripted answers, ZEL_COM1 on `line` (if any).
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& line = "", int timeoutMs = 30000);
    // The same in two steps, for a test that acts while the program runs.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& line = "");
    RunResult Wait(pid_t pid, const std::string& program, int timeoutMs = 30000);

  private:
    std::vector<pid_t> started_;
};

// The texts of the boxes in a transcript, in order.
std::vector<std::string> BoxTexts(const RunResult& result);
