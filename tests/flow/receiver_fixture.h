// Zelpull against the emulator: the device sends data with a name (or none), and what the
// run leaves in the work folder and the private temporary folder is looked at.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "backup_parts.h"
#include "harness.h"

inline const char* const kReceived = "Soubor byl úspěšně přijat!";
inline const char* const kNoData = "POZOR! Z\u00A0ZELa nepřišla žádná data!";
// A backup or section that broke after `bytes` of its last part: the run says so.
inline std::string BrokenAfter(int bytes) {
    return "POZOR! Z\u00A0ZELa bylo přijato pouze " + std::to_string(bytes) +
           " bajtů, pak se přenos přerušil!\n\nNic nebylo uloženo; soubory, které zde byly "
           "dříve, zůstaly beze změny.";
}
inline const char* const kDiscard =
    "POZOR! Přenesený soubor nebyl uložen!\n\nOpravdu jej chcete zahodit?";

// Waits until `path` is there (a paced transfer has begun writing it), twenty seconds at most.
inline void WaitUntilThere(const fs::path& path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class ReceiverFlow : public FlowTest {
  protected:
    // The device sends `data` with `name` (or, with no name, none) in its end frame.
    RunResult Receive(const std::string& data, const std::vector<std::string>& nameOptions,
                      const std::vector<std::string>& arguments,
                      const std::vector<std::string>& faults = {}) {
        WriteFileBytes(dir / "device" / "data", data);
        std::vector<std::string> simArguments = nameOptions;
        for (const std::string& fault : faults) {
            simArguments.push_back("--fault");
            simArguments.push_back(fault);
        }
        simArguments.push_back("send");
        simArguments.push_back("device/data");
        Emulator sim = StartEmulator(simArguments);
        if (user != 0) {
            fs::permissions(sim.line, fs::perms::all);  // the line, for the other user too
        }
        RunResult run = Run("zelpull", arguments, sim.line);
        last = FinishEmulator(sim);
        return run;
    }
    void SetUp() override {
        FlowTest::SetUp();
        fs::create_directories(dir / "device");
    }
    std::string Folder() const { return dir.string() + "/"; }
    // The program runs as `runAs` from here on (the tests run as root): the test's folder takes
    // its transcript and state folder, the temporary folder its private one, as /tmp does.
    void RunAs(uid_t runAs) {
        user = runAs;
        fs::permissions(dir, fs::perms::all);
        fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    }
    // The local date as the date name spells it.
    static std::string Today() {
        std::time_t now = std::time(nullptr);
        char today[16];
        std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
        return today;
    }
    // The private temporary folder of the user the program runs as.
    fs::path TemporaryFolder() const {
        return dir / "tmp" / ("zel-" + std::to_string(user != 0 ? user : getuid()));
    }
    // How a run's temporary files are named in that folder: "~ZELTEMP-<process>-<n>.TMP".
    static constexpr char kTemporaryPrefix[] = "~ZELTEMP-";
    static std::string TemporaryFileName(pid_t process, int counter = 1) {
        return kTemporaryPrefix + std::to_string(process) + "-" + std::to_string(counter) + ".TMP";
    }
    // Where runs keep their records and the records of swaps (XDG_STATE_HOME).
    fs::path StateFolder() const { return dir / "state" / "zel"; }
    // The swap records in the user's state folder.
    std::vector<std::string> SwapRecords() const {
        std::vector<std::string> records;
        for (const std::string& name : NamesIn(StateFolder())) {
            if (name.rfind("~ZELSWAP-", 0) == 0) {
                records.push_back(name);
            }
        }
        return records;
    }
    // A complete backup of old parts in `folder` (made when missing; the run's user's) that a
    // zelpull receiving the new ones into `target` leaves half swapped: strace kills it at the
    // swap's `rename`-th rename.
    void KillSwapAtRename(const fs::path& folder, const std::string& target, int rename) {
        fs::create_directories(folder);
        WriteOldParts(folder, user != 0 ? user : geteuid());
        Emulator sim = StartEmulator(SendParts(dir));
        if (user != 0) {
            fs::permissions(sim.line, fs::perms::all);  // the line, for the other user too
        }
        wrapper = StraceFault("rename:signal=SIGKILL:when=" + std::to_string(rename));
        Run("zelpull", {"/b", target}, sim.line);
        wrapper.clear();
        FinishEmulator(sim);
    }
    // The names in a folder, none when it is not there.
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        std::vector<std::string> names;
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Files the run left in the work folder, but for the test's own.
    std::vector<std::string> LeftFiles(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name != "device" && name != "tmp" && name != "state" && name != "win.ini" &&
                name != "answers.txt" && name != "transcript.jsonl" && name != "stderr.txt") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The files in the private temporary folder: what a run left there.
    std::vector<fs::path> TemporaryFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(TemporaryFolder())) {
            files.push_back(entry.path());
        }
        return files;
    }
    // Whether `path` is a run's own temporary file, named as TemporaryFileName in that folder.
    bool IsRunTemporaryFile(const std::string& path) const {
        fs::path file(path);
        std::string name = file.filename().string();
        return file.parent_path() == TemporaryFolder() && name.rfind(kTemporaryPrefix, 0) == 0 &&
               name.size() > 13 && name.compare(name.size() - 4, 4, ".TMP") == 0;
    }
    EmulatorReport last;
};
