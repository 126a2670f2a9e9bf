// A complete backup goes in place whole: a signal or kill -9 at any step of putting the four
// parts in place leaves them all old or all new once the next run into the same target began.
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "needed_tool.h"
#include "receiver_fixture.h"

namespace {

std::string PartContent(int part, bool fresh) {
    return fresh ? PatternBytes(300 + 40 * part, part + 10) : "older " + std::to_string(part);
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
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / "device" / ("p" + std::to_string(part)), PartContent(part, true));
        simArguments.push_back("device/p" + std::to_string(part));
    }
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
        wrapper = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + c.inject};
        RunResult run = Run("zelpull", {"/b", "z.ze0"}, sim.line);
        wrapper.clear();
        FinishEmulator(sim);
        // Ended by the signal before its message: the fault came.
        EXPECT_TRUE(BoxTexts(run).empty());

        // The next run into the same target, which here cannot even open its port.
        RunResult next = Run("zelpull", {"/b", "z.ze0"}, (dir / "zadny-port").string());
        EXPECT_EQ(BoxTexts(next),
                  std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
        int fresh = 0;
        int old = 0;
        for (int part = 0; part < 4; ++part) {
            std::string content = ReadFileBytes(dir / ("z.ze" + std::to_string(part)));
            fresh += content == PartContent(part, true);
            old += content == PartContent(part, false);
        }
        EXPECT_TRUE(fresh == 4 || (!c.allNew && old == 4)) << fresh << " new, " << old << " old";
        EXPECT_EQ(NamesIn(TemporaryFolder()), std::vector<std::string>{});
        EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});  // no record left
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

// A part with another name is written into its old file; when the disk has room for the
// received parts but not for that, the run stops before any old part changes.
TEST_F(ReceiverFlow, FullDiskFailsBeforeAnyPartChanges) {
    SKIP_UNDER_WINE("a file system of the Linux host");
    SmallDisk disk(dir / "disk", "256k");
    SKIP_UNLESS_FOUND(disk.mounted, "a small tmpfs (mounted as root)");
    const size_t page = 4096;
    std::vector<std::string> fresh = {PatternBytes(300, 1), PatternBytes(300, 2),
                                      PatternBytes(300, 3), PatternBytes(16 * page, 4)};
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        std::string name = "z.ze" + std::to_string(part);
        WriteFileBytes(dir / "disk" / name, PartContent(part, false));
        WriteFileBytes(dir / "device" / name, fresh[part]);
        simArguments.push_back("device/" + name);
    }
    fs::create_hard_link(dir / "disk" / "z.ze3", dir / "disk" / "kopie.ze3");
    // Room for the received parts (19 pages) and 7 more: not the 15 more that part 3 needs.
    uint64_t filler = disk.FreeBytes() - 26 * page;
    WriteFileBytes(dir / "disk" / "plno", std::string(filler, 'x'));
    ASSERT_EQ(disk.FreeBytes(), 26 * page);

    Emulator sim = StartEmulator(simArguments);
    RunResult run = Run("zelpull", {"/b", "disk/z.ze0"}, sim.line);
    FinishEmulator(sim);
    ASSERT_EQ(BoxTexts(run).size(), 1u);
    EXPECT_EQ(BoxTexts(run)[0].rfind("Runtime error 112 at 0x", 0), 0u) << BoxTexts(run)[0];
    EXPECT_EQ(run.exitCode, 112);
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(ReadFileBytes(dir / "disk" / ("z.ze" + std::to_string(part))),
                  PartContent(part, false));
    }
    EXPECT_EQ(ReadFileBytes(dir / "disk" / "kopie.ze3"), PartContent(3, false));
    EXPECT_EQ(LeftFiles(dir / "disk"),
              (std::vector<std::string>{"kopie.ze3", "plno", "z.ze0", "z.ze1", "z.ze2", "z.ze3"}));
    EXPECT_EQ(NamesIn(TemporaryFolder()), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(StateFolder()), std::vector<std::string>{});
}

}  // namespace
