/*
 * Finds or makes the group and the two system users that the flow tests need, and reports why they
 * cannot be had when that fails. TestUsers runs MakeTestUsers once per process, so the kernel
 * settings are printed and the users are made only on the first call. MakeMissing holds an
 * exclusive flock on a file in the temp folder while it runs groupadd, useradd and usermod, so
 * concurrent test processes take turns, and it stops at the first tool that fails. AsUser runs a
 * callback in a forked child that has taken the user's ids, and reports whether that child exited
 * with 0.
 */
#include "local_users.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "child_process.h"
#include "harness.h"

namespace {

const char* const kGroup = "zeltest";
const char* const kVictim = "zeltest-victim";
const char* const kOther = "zeltest-other";

// A setting of the kernel's, as /proc/sys shows it.
std::string KernelSetting(const std::string& path) {
    std::string value;
    std::ifstream(path) >> value;
    // An unreadable or empty setting prints as "unknown" rather than leaving a blank in the line.
    return value.empty() ? "unknown" : value;
}

bool InSharedGroup(const passwd& entry, gid_t shared) {
    const UserIds ids = IdsOf(entry.pw_uid);
    for (gid_t group : ids.groups) {
        if (group == shared) {
            return true;
        }
    }
    return false;
}

// Runs one of the user database's tools; what went wrong, or "" when nothing did.
std::string RunTool(const std::vector<std::string>& argv) {
    ChildResult result = RunChild(argv);
    // Any other outcome is a failure: the tool did not start, or it exited with a nonzero code.
    if (result.started && result.exitCode == 0) {
        return "";
    }
    std::string said = result.started ? result.errors : "it did not start";
    // Trailing newlines are stripped so the reason stays on one line of the skip message.
    while (!said.empty() && said.back() == '\n') {
        said.pop_back();
    }
    // argv.back() is the group or user name, e.g. "useradd zeltest-victim failed: <stderr>".
    return argv.front() + " " + argv.back() + " failed: " + said;
}

// Makes what is missing of the group and the users; what went wrong, or "".
std::string MakeMissing() {
    if (geteuid() != 0) {
        return std::string("root (to make the users ") + kVictim + " and " + kOther + ")";
    }
    // useradd and its kin come with passwd, which every Debian system has (priority required).
    for (const char* tool : {"groupadd", "useradd", "usermod"}) {
        if (!FoundInPath(tool)) {
            return std::string(tool) + " (package passwd)";
        }
    }
    // Tests that run at once would otherwise make the same users together, which the tools
    // refuse while another holds the user database.
    const std::filesystem::path lockPath =
        std::filesystem::temp_directory_path() / "zeltest-users.lock";
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        return "a lock on " + lockPath.string();
    }
    std::string problem;
    if (getgrnam(kGroup) == nullptr) {
        problem = RunTool({"groupadd", "--system", kGroup});
    }
    for (const char* name : {kVictim, kOther}) {
        // The group is looked up again on each pass because groupadd may have just made it.
        const group* shared = getgrnam(kGroup);
        if (!problem.empty() || shared == nullptr) {
            break;
        }
        const passwd* entry = getpwnam(name);
        if (entry == nullptr) {
            problem =
                RunTool({"useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
                         "/nonexistent", "--shell", "/usr/sbin/nologin", "--groups", kGroup, name});
        } else if (!InSharedGroup(*entry, shared->gr_gid)) {
            // A user left by an earlier run but outside the group is appended to it, not remade.
            problem = RunTool({"usermod", "--append", "--groups", kGroup, name});
        }
    }
    close(lock);
    return problem;
}

LocalUser Found(const char* name) {
    const passwd* entry = getpwnam(name);
    if (entry == nullptr) {
        // An empty LocalUser keeps uid 0, which MakeTestUsers reads as "not found".
        return {};
    }
    return {name, entry->pw_uid, entry->pw_gid};
}

LocalUsers MakeTestUsers() {
    std::printf("fs.protected_symlinks=%s fs.protected_regular=%s: the test runs under these\n",
                KernelSetting("/proc/sys/fs/protected_symlinks").c_str(),
                KernelSetting("/proc/sys/fs/protected_regular").c_str());
    std::fflush(stdout);
    LocalUsers users;
    users.missing = MakeMissing();
    if (!users.missing.empty()) {
        return users;
    }
    users.victim = Found(kVictim);
    users.other = Found(kOther);
    const group* shared = getgrnam(kGroup);
    // A uid of 0 means the lookup failed, since the users are never root.
    if (users.victim.uid == 0 || users.other.uid == 0 || shared == nullptr) {
        users.missing = std::string("the users ") + kVictim + " and " + kOther + " in " + kGroup;
        return users;
    }
    users.shared = shared->gr_gid;
    return users;
}

}  // namespace

LocalUsers TestUsers() {
    // A function-local static is initialised once, even across threads, and every later call
    // returns a copy.
    static const LocalUsers users = MakeTestUsers();
    return users;
}

bool AsUser(const LocalUser& user, const std::function<bool()>& act) {
    const UserIds ids = IdsOf(user.uid);
    pid_t pid = fork();
    if (pid == 0) {
        bool done = false;
        try {
            // The callback runs only after TakeIds succeeded; an exception from either one counts
            // as failure.
            done = TakeIds(ids) && act();
        } catch (...) {
        }
        // _exit leaves the child without running atexit handlers or flushing stdio buffers
        // inherited from the parent.
        _exit(done ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give false.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
