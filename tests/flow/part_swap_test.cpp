// A complete backup goes in place whole: a signal or kill -9 at any step of putting the four
// parts in place leaves them all old or all new once the next run into the same target began.
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "backup_parts.h"
#include "local_users.h"
#include "needed_tool.h"
#include "receiver_fixture.h"

namespace {

std::string Fresh(int part) {
    return PartContent(part, true);
}
std::string Old(int part) {
    return PartContent(part, false);
}

// A run after an interrupted swap: every program that reads or writes the backup first makes
// it whole.
struct NextRun {
    const char* program;
    std::vector<std::string> arguments;
};
const NextRun kNextRuns[] = {
    {"zelpull", {"/b", "z.ze0"}},
    {"zelsever", {"z.ze0"}},
    {"zelpush", {"/b", "z.ze0"}},
};

// How many of the four parts `z.ze0`..`z.ze3` in `folder` hold each content.
std::pair<int, int> FreshAndOld(const fs::path& folder,
                                const std::function<std::string(int)>& fresh,
                                const std::function<std::string(int)>& old) {
    std::pair<int, int> counts;
    for (int part = 0; part < 4; ++part) {
        std::string content = ReadFileBytes(folder / ("z.ze" + std::to_string(part)));
        counts.first += content == fresh(part);
        counts.second += content == old(part);
    }
    return counts;
}

TEST_F(ReceiverFlow, InterruptedSwapLeavesAllPartsOldOrAllNew) {
    SKIP_UNDER_WINE("strace and the signals of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    struct Case {
        const char* what;
        std::string inject;  // strace's fault: the signal at the n-th call
        bool allNew;         // else all old or all new
    };
    const Case cases[] = {
        {"SIGTERM at the first rename", "rename:signal=SIGTERM:when=1", true},
        {"SIGHUP at the second rename", "rename:signal=SIGHUP:when=2", true},
        {"SIGINT at the third rename", "rename:signal=SIGINT:when=3", true},
        {"kill -9 at the first rename", "rename:signal=SIGKILL:when=1", true},
        {"kill -9 at the second rename", "rename:signal=SIGKILL:when=2", true},
        {"kill -9 at the third rename", "rename:signal=SIGKILL:when=3", true},
        {"kill -9 at the fourth rename", "rename:signal=SIGKILL:when=4", true},
        {"kill -9 as the record goes", "unlink:signal=SIGKILL:when=1", true},
        // The swap's fsyncs come after the five with which the run's record took note of the
        // staging files and of the swap record.
        {"kill -9 at the swap's first fsync", "fsync:signal=SIGKILL:when=6", false},
        {"kill -9 at the swap's third fsync", "fsync:signal=SIGKILL:when=8", false},
    };
    std::vector<std::string> simArguments = SendParts(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().find(".zelpart") != std::string::npos) {
                fs::remove(entry.path());  // what an earlier case's kill -9 left
            }
        }
        for (int part = 0; part < 4; ++part) {
            WriteFileBytes(dir / ("z.ze" + std::to_string(part)), PartContent(part, false));
        }
        Emulator sim = StartEmulator(simArguments);
        wrapper = StraceFault(c.inject);
        RunResult run = Run("zelpull", {"/b", "z.ze0"}, sim.line);
        wrapper.clear();
        FinishEmulator(sim);
        // Ended by the signal before its message: the fault came.
        EXPECT_TRUE(BoxTexts(run).empty());

        // The next run, which reads or writes the same backup: each of the three programs in
        // turn. Zelpull and zelpush here cannot even open their port.
        const NextRun& next = kNextRuns[static_cast<size_t>(&c - cases) % std::size(kNextRuns)];
        SCOPED_TRACE(next.program);
        RunResult after = Run(next.program, next.arguments, (dir / "zadny-port").string());
        if (next.program != std::string("zelsever")) {
            EXPECT_EQ(BoxTexts(after),
                      std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
        }
        auto [fresh, old] = NewAndOldParts(dir);
        EXPECT_TRUE(fresh == 4 || (!c.allNew && old == 4)) << fresh << " new, " << old << " old";
        EXPECT_EQ(NamesIn(TemporaryFolder()), std::vector<std::string>{});
        // No swap record left. The killed run's own record goes with the next zelpull, the
        // program that sweeps what ended runs left.
        for (const std::string& name : NamesIn(StateFolder())) {
            EXPECT_TRUE(next.program != std::string("zelpull") && name.rfind("~ZELRUN-", 0) == 0)
                << name;
        }
    }
}

// A small file system of its own, gone with the test.
struct SmallDisk {
    fs::path where;
    bool mounted = false;
    SmallDisk(const fs::path& path, const char* size) : where(path) {
        fs::create_directories(where);
        std::string options = std::string("size=") + size;
        mounted = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) {
            umount2(where.c_str(), MNT_DETACH);
        }
    }
    uint64_t FreeBytes() const {
        struct statvfs info {};
        statvfs(where.c_str(), &info);
        return uint64_t{info.f_bavail} * info.f_frsize;
    }
};

// A part written into its old file (one with other names, one behind a link on another file
// system, one in a folder the user may not write) needs room there; when the disk lacks it, the
// run stops before any old part changes.
TEST_F(ReceiverFlow, FullDiskFailsBeforeAnyPartChanges) {
    SKIP_UNDER_WINE("a file system of the Linux host");
    const size_t page = 4096;
    struct Case {
        const char* what;
        const char* folder;     // where parts 0 to 2 are, and zelpull's target
        bool hardLink;          // part 3 has another name on the small disk
        size_t freePages;       // left on the small disk
        bool readOnly = false;  // all parts in a folder of the disk the user may not write
    };
    const Case cases[] = {
        // Room for the received parts (19 pages) and 7 more: not the 15 more part 3 needs.
        {"a part with another name", "disk", true, 26},
        // The received parts stand beside the targets; part 3 would need 16 pages.
        {"a part behind a link to another file system", "jinde", false, 7},
        // The received parts go to the private folder; part 3 would need 16 pages.
        {"parts in a folder the user may not write", "", false, 7, true},
    };
    std::vector<std::string> fresh = {PatternBytes(300, 1), PatternBytes(300, 2),
                                      PatternBytes(300, 3), PatternBytes(16 * page, 4)};
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "z.ze" + std::to_string(part);
        WriteFileBytes(dir / "device" / name, fresh[part]);
        simArguments.push_back("device/" + name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(dir / ("disk-" + std::to_string(&c - cases)), "256k");
        SKIP_UNLESS_FOUND(disk.mounted, "a small tmpfs (mounted as root)");
        fs::path folder = c.hardLink   ? disk.where
                          : c.readOnly ? disk.where / "jen"
                                       : dir / c.folder;
        fs::create_directories(folder);
        for (int part = 0; part < 3; ++part) {
            WriteFileBytes(folder / ("z.ze" + std::to_string(part)), PartContent(part, false));
        }
        if (c.readOnly) {
            if (geteuid() != 0) {
                continue;  // another user's run needs root to start
            }
            // Root writes any folder: the run is another user's, whose parts these are.
            WriteFileBytes(folder / "z.ze3", PartContent(3, false));
            for (const auto& entry : fs::directory_iterator(folder)) {
                ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
            }
            ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
            RunAs(kNobody);
        } else {
            WriteFileBytes(disk.where / "z.ze3", PartContent(3, false));
        }
        if (c.hardLink) {
            fs::create_hard_link(disk.where / "z.ze3", disk.where / "kopie.ze3");
        } else if (!c.readOnly) {
            fs::create_symlink(disk.where / "z.ze3", folder / "z.ze3");
        }
        uint64_t filler = disk.FreeBytes() - c.freePages * page;
        WriteFileBytes(disk.where / "plno", std::string(filler, 'x'));
        ASSERT_EQ(disk.FreeBytes(), c.freePages * page);

        Emulator sim = StartEmulator(simArguments);
        std::string target = fs::relative(folder, dir).string() + "/z.ze0";
        if (user != 0) {
            fs::permissions(sim.line, fs::perms::all);  // the line, for the other user too
        }
        RunResult run = Run("zelpull", {"/b", target}, sim.line);
        user = 0;
        FinishEmulator(sim);
        ASSERT_EQ(BoxTexts(run).size(), 1u);
        EXPECT_EQ(BoxTexts(run)[0].rfind("Runtime error 112 at 0x", 0), 0u) << BoxTexts(run)[0];
        EXPECT_EQ(run.exitCode, 112);
        for (int part = 0; part < 4; ++part) {
            EXPECT_EQ(ReadFileBytes(folder / ("z.ze" + std::to_string(part))),
                      PartContent(part, false));
        }
        if (c.hardLink) {
            EXPECT_EQ(ReadFileBytes(disk.where / "kopie.ze3"), PartContent(3, false));
            EXPECT_EQ(LeftFiles(disk.where), (std::vector<std::string>{"kopie.ze3", "plno", "z.ze0",
                                                                       "z.ze1", "z.ze2", "z.ze3"}));
        } else {
            EXPECT_EQ(LeftFiles(folder),
                      (std::vector<std::string>{"z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
            if (!c.readOnly) {
                EXPECT_EQ(LeftFiles(disk.where), (std::vector<std::string>{"plno", "z.ze3"}));
            }
        }
        for (uid_t owner : {geteuid(), kNobody}) {
            fs::path own = dir / "tmp" / ("zel-" + std::to_string(owner));
            EXPECT_TRUE(!fs::exists(own) || fs::is_empty(own)) << own;
        }
        EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});  // no record of any run
    }
}

// The record of a swap killed half way belongs to the backup's folder and part files, however
// a later run spells them: the next run into the same backup finishes it first, whatever the
// spelling, and a record is finished only onto the files it was made for.
class InterruptedSwap : public ReceiverFlow {
  protected:
    // Parts from an older run in `folder`, then a run into `target` that kill -9 stops at the
    // third rename: parts 0 and 1 new, 2 and 3 old, the record on the disk.
    void KillAtThirdRename(const fs::path& folder, const std::string& target) {
        KillSwapAtRename(folder, target, 3);
        ASSERT_EQ(NewAndOldParts(folder), std::make_pair(2, 2));
        ASSERT_EQ(SwapRecords().size(), 1u);
    }
    // A newer backup, received whole into `target`.
    void ReceiveNewer(const std::string& target) {
        std::vector<std::string> simArguments = {"send"};
        for (int part = 0; part < 4; ++part) {
            WriteFileBytes(dir / "device" / ("n" + std::to_string(part)), Newer(part));
            simArguments.push_back("device/n" + std::to_string(part));
        }
        Emulator sim = StartEmulator(simArguments);
        RunResult run = Run("zelpull", {"/b", target}, sim.line);
        FinishEmulator(sim);
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    }
    static std::string Newer(int part) { return PatternBytes(200 + 10 * part, part + 40); }
};

TEST_F(InterruptedSwap, RecordIsFoundByTheFolderNotItsSpelling) {
    SKIP_UNDER_WINE("strace and the signals of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    const std::string absolute = (dir / "z.ze0").string();
    struct Case {
        const char* what;
        std::string killed;  // how the killed run named the backup
        std::string newer;   // and how the run after it did
    };
    const Case cases[] = {
        {"./ before the name", "z.ze0", "./z.ze0"},
        {"the whole path", "z.ze0", absolute},
        {"a doubled separator", "./z.ze0", ".//z.ze0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KillAtThirdRename(dir, c.killed);
        ReceiveNewer(c.newer);
        EXPECT_EQ(FreshAndOld(dir, Newer, Old), std::make_pair(4, 0));
        EXPECT_EQ(SwapRecords(), std::vector<std::string>{});  // none left to finish later
        // A run that fails at once, under the first spelling: the newer backup stays whole.
        Run("zelpull", {"/b", c.killed}, (dir / "zadny-port").string());
        EXPECT_EQ(FreshAndOld(dir, Newer, Old), std::make_pair(4, 0));
    }
}

// From a folder whose path is long, a backup named relatively under the length a name may
// have, but not with the folder in front: the record still serves.
TEST_F(InterruptedSwap, RecordOfALongPathIsFinished) {
    SKIP_UNDER_WINE("strace and the signals of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    size_t length = dir.string().size();
    ASSERT_LT(length, 190u);
    workDir = dir / std::string(194 - length - 1, 'a');
    const std::string sub(80, 'b');
    const std::string target = sub + "/z.ze0";
    ASSERT_GT((workDir / target).string().size(), 255u);
    KillAtThirdRename(workDir / sub, target);
    RunResult next = Run("zelpull", {"/b", target}, (dir / "zadny-port").string());
    EXPECT_EQ(BoxTexts(next), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_EQ(NewAndOldParts(workDir / sub), std::make_pair(4, 0));
    EXPECT_EQ(SwapRecords(), std::vector<std::string>{});
}

// A part that is no longer the file the record was made for (put back by hand, another file
// under its name): the record is dropped, and no part is put over what is there now.
TEST_F(InterruptedSwap, RecordIsFinishedOnlyOntoItsFiles) {
    SKIP_UNDER_WINE("strace and the signals of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    struct Case {
        const char* what;
        int part;  // 0, 1: placed before the kill; 2, 3: still to be placed
    };
    const Case cases[] = {{"a part still to be placed", 3}, {"a part placed already", 1}};
    for (const Case& c : cases) {
        for (const char* program : {"zelpull", "zelsever"}) {
            SCOPED_TRACE(std::string(c.what) + ", then " + program);
            // Made first, so that it cannot take over the number of a file the swap let go.
            WriteFileBytes(dir / "vraceno", "put back");
            KillAtThirdRename(dir, "z.ze0");
            fs::path changed = dir / ("z.ze" + std::to_string(c.part));
            fs::rename(dir / "vraceno", changed);
            std::vector<std::string> arguments = {"z.ze0"};
            if (program == std::string("zelpull")) {
                arguments.insert(arguments.begin(), "/b");
            }
            Run(program, arguments, (dir / "zadny-port").string());
            EXPECT_EQ(ReadFileBytes(changed), "put back");
            for (int part = 0; part < 4; ++part) {
                if (part != c.part) {
                    EXPECT_EQ(ReadFileBytes(dir / ("z.ze" + std::to_string(part))),
                              part < 2 ? Fresh(part) : Old(part));
                }
            }
            EXPECT_EQ(SwapRecords(), std::vector<std::string>{});
        }
    }
}

// A complete backup's four targets are what their names led to when the transfer began: a part
// whose name leads elsewhere by the time its data come takes none, and no part changes.
TEST_F(ReceiverFlow, BackupTargetsAreFixedAtTheStart) {
    SKIP_UNDER_WINE("links of the Linux host");
    std::vector<std::string> simArguments = {"--pace", "send"};
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / ("z.ze" + std::to_string(part)), Old(part));
        // Part 1 long enough to take seconds at the line's speed.
        WriteFileBytes(dir / "device" / ("p" + std::to_string(part)),
                       part == 1 ? PatternBytes(20000, 3) : Fresh(part));
        simArguments.push_back("device/p" + std::to_string(part));
    }
    WriteFileBytes(dir / "venku", "outside");
    Emulator sim = StartEmulator(simArguments);
    pid_t pid = Start("zelpull", {"/b", "z.ze0"}, sim.line);
    WaitUntilThere(dir / ".z.ze1.zelpart");
    fs::remove(dir / "z.ze3");
    fs::create_symlink("venku", dir / "z.ze3");
    RunResult run = Wait(pid, "zelpull");
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "venku"), "outside");
    EXPECT_EQ(fs::read_symlink(dir / "z.ze3"), "venku");
    for (int part = 0; part < 3; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / ("z.ze" + std::to_string(part))), Old(part));
    }
    ASSERT_FALSE(BoxTexts(run).empty());
    EXPECT_EQ(BoxTexts(run).back(), "CHYBA! Nelze uložit soubor z.ze3 [kód 32]!");
}

}  // namespace
