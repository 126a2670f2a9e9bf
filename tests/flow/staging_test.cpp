// Zelpull's staging files belong to the run: each is made new by the run itself (never a file
// or link that was there), and it is no more readable than the target it is to become.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "backup_parts.h"
#include "local_users.h"
#include "receiver_fixture.h"

namespace {

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Someone who may create files in the folder puts something under the staging file's name
// first: the run makes a file of its own beside it and leaves the planted one alone.
TEST_F(ReceiverFlow, TakenStagingNameIsNeverUsed) {
    SKIP_UNDER_WINE("links and rights of the Linux layer");
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<void()> check;
    };
    fs::path planted = dir / ".dopis.txt.zelpart";
    const Case cases[] = {
        {"a file open to all",
         [&] {
             WriteFileBytes(planted, "planted");
             fs::permissions(planted, fs::perms::all & ~fs::perms::owner_exec &
                                          ~fs::perms::group_exec & ~fs::perms::others_exec);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(planted.c_str(), kNobody, kNobody), 0);
             }
         },
         [&] {
             EXPECT_EQ(ReadFileBytes(planted), "planted");
             EXPECT_EQ(ModeOf(planted), 0666u);
         }},
        {"a link to another file",
         [&] {
             WriteFileBytes(dir / "obet", "victim");
             fs::create_symlink("obet", planted);
         },
         [&] {
             EXPECT_EQ(fs::read_symlink(planted), "obet");
             EXPECT_EQ(ReadFileBytes(dir / "obet"), "victim");
         }},
        {"a dangling link", [&] { fs::create_symlink("nikde", planted); },
         [&] {
             EXPECT_EQ(fs::read_symlink(planted), "nikde");
             EXPECT_FALSE(fs::exists(dir / "nikde"));
         }},
    };
    const std::string data = PatternBytes(700, 5);
    for (bool targetThere : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (targetThere ? ", target there" : ""));
            for (const char* name : {"dopis.txt", ".dopis.txt.zelpart", "obet"}) {
                fs::remove(dir / name);
            }
            if (targetThere) {
                WriteFileBytes(dir / "dopis.txt", "older");
            }
            c.plant();
            RunResult run = Receive(data, {"--no-name"}, {"dopis.txt"});
            EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
            EXPECT_EQ(ReadFileBytes(dir / "dopis.txt"), data);
            c.check();
            std::vector<std::string> expected = {".dopis.txt.zelpart", "dopis.txt"};
            if (fs::exists(dir / "obet")) {
                expected.push_back("obet");
            }
            EXPECT_EQ(LeftFiles(dir), expected);
        }
    }
}

// While the data arrive (and after kill -9, which no run can clean up after) the staging file
// has the target's rights, or is private when there is no target yet; a new target then gets
// the rights a new file gets.
TEST_F(ReceiverFlow, StagingFileIsNoMoreReadableThanItsTarget) {
    SKIP_UNDER_WINE("rights of the Linux layer");
    struct Case {
        const char* what;
        int targetMode;  // -1: no target before the run
        mode_t staging;
        mode_t placed;
    };
    const Case cases[] = {
        {"no target", -1, 0600, NewFileMode()},
        {"private target", 0600, 0600, 0600},
        {"group may read", 0640, 0640, 0640},
        {"all may read", 0644, 0644, 0644},
    };
    const std::string data = PatternBytes(20000, 3);
    WriteFileBytes(dir / "device" / "data", data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prepare = [&] {
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (entry.path().filename().string().find("cil.txt") != std::string::npos) {
                    fs::remove(entry.path());
                }
            }
            if (c.targetMode >= 0) {
                WriteFileBytes(dir / "cil.txt", "older");
                ASSERT_EQ(chmod((dir / "cil.txt").c_str(), static_cast<mode_t>(c.targetMode)), 0);
            }
        };
        prepare();
        // Paced at the line's speed, the transfer takes seconds: killed while it runs.
        Emulator sim = StartEmulator({"--pace", "--no-name", "send", "device/data"});
        pid_t pid = Start("zelpull", {"cil.txt"}, sim.line);
        fs::path staging = dir / ".cil.txt.zelpart";
        WaitUntilThere(staging);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGKILL);
        Wait(pid, "zelpull");
        FinishEmulator(sim);
        ASSERT_TRUE(fs::exists(staging));
        EXPECT_EQ(ModeOf(staging), c.staging);

        prepare();
        RunResult run = Receive(data, {"--no-name"}, {"cil.txt"});
        EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
        EXPECT_EQ(ReadFileBytes(dir / "cil.txt"), data);
        EXPECT_EQ(ModeOf(dir / "cil.txt"), c.placed);
    }
}

// The target is what its name led to when the transfer began: a name that leads elsewhere by
// the end (a new link, another file) takes no data; the user is told, and the data stay
// beside it under a visible name.
TEST_F(ReceiverFlow, NameChangedDuringTheTransferTakesNoData) {
    SKIP_UNDER_WINE("links of the Linux layer");
    struct Case {
        const char* what;
        bool targetThere;
        std::function<void()> change;
        std::function<void()> check;
    };
    fs::path target = dir / "dopis.txt";
    auto toVictim = [&] {
        fs::remove(target);
        fs::create_symlink("obet", target);
    };
    auto stillLink = [&] { EXPECT_EQ(fs::read_symlink(target), "obet"); };
    const Case cases[] = {
        {"a new link where no file was", false, toVictim, stillLink},
        {"the file replaced by a link", true, toVictim, stillLink},
        {"the file replaced by another", true,
         [&] {
             WriteFileBytes(dir / "jiny", "someone's");
             fs::rename(dir / "jiny", target);
         },
         [&] { EXPECT_EQ(ReadFileBytes(target), "someone's"); }},
    };
    const std::string data = PatternBytes(20000, 8);
    WriteFileBytes(dir / "device" / "data", data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"dopis.txt", "dopis.txt.zelpart", "obet"}) {
            fs::remove(dir / name);
        }
        WriteFileBytes(dir / "obet", "victim");
        if (c.targetThere) {
            WriteFileBytes(target, "older");
        }
        // Paced at the line's speed, the transfer takes seconds: the name changes meanwhile.
        Emulator sim = StartEmulator({"--pace", "--no-name", "send", "device/data"});
        pid_t pid = Start("zelpull", {"dopis.txt"}, sim.line);
        WaitUntilThere(dir / ".dopis.txt.zelpart");
        c.change();
        RunResult run = Wait(pid, "zelpull");
        FinishEmulator(sim);
        EXPECT_EQ(BoxTexts(run),
                  std::vector<std::string>{"CHYBA! Nelze uložit soubor dopis.txt [kód 32]!"});
        // The number is the refusal's; its explanation says why, not "held by another program".
        EXPECT_NE(run.errorOutput.find("Kód 32: jméno souboru teď vede jinam"), std::string::npos)
            << run.errorOutput;
        EXPECT_EQ(ReadFileBytes(dir / "obet"), "victim");
        c.check();
        EXPECT_EQ(ReadFileBytes(dir / "dopis.txt.zelpart"), data);
        EXPECT_FALSE(fs::exists(dir / ".dopis.txt.zelpart"));
    }
}

// Two users share a folder through their group (root:zeltest 2775, no sticky bit), so the
// other may give the victim's staging file's name to something else while the data arrive: a
// link to the victim's private file, or a file of the other's own. The victim's run never acts
// through that name: the private file keeps its rights, owner and content and stays closed to
// the other user, the target stays, the victim is told, and the data the run holds are written
// anew beside the target.
TEST_F(ReceiverFlow, StagingNameGivenAwayLeaksNothing) {
    SKIP_UNDER_WINE("links and rights of the Linux layer");
    const LocalUsers users = TestUsers();
    SKIP_WITHOUT_LOCAL_USERS(users);
    const LocalUser& victim = users.victim;
    fs::path shared = dir / "sdilena";
    fs::create_directories(shared);
    ASSERT_EQ(chown(shared.c_str(), 0, users.shared), 0);
    ASSERT_EQ(chmod(shared.c_str(), 02775), 0);
    fs::path home = dir / "domov";  // the victim's own folder, which others may look into
    fs::create_directories(home);
    ASSERT_EQ(chown(home.c_str(), victim.uid, victim.gid), 0);
    fs::path staging = shared / ".dopis.txt.zelpart";
    fs::path target = shared / "dopis.txt";
    fs::path secret = home / "tajne";
    struct Case {
        const char* what;
        std::function<bool()> change;  // the other user's
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a link to the victim's private file",
         [&] {
             fs::remove(staging);
             fs::create_symlink(secret, staging);
             return true;
         },
         [&] { EXPECT_EQ(fs::read_symlink(staging), secret); }},
        {"a file of the other user's",
         [&] {
             WriteFileBytes(shared / "cizi", "planted");
             fs::rename(shared / "cizi", staging);
             return true;
         },
         [&] { EXPECT_EQ(ReadFileBytes(staging), "planted"); }},
    };
    const std::string data = PatternBytes(20000, 6);
    WriteFileBytes(dir / "device" / "data", data);
    RunAs(victim.uid);
    workDir = shared;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& name : {target, staging, shared / "dopis.txt.zelpart"}) {
            fs::remove(name);
        }
        WriteFileBytes(secret, "secret");
        ASSERT_EQ(chown(secret.c_str(), victim.uid, victim.gid), 0);
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        WriteFileBytes(target, "older");
        ASSERT_EQ(chown(target.c_str(), victim.uid, users.shared), 0);
        ASSERT_EQ(chmod(target.c_str(), 0664), 0);
        Emulator sim = StartEmulator({"--pace", "--no-name", "send", "device/data"});
        fs::permissions(sim.line, fs::perms::all);  // the line, for the victim
        pid_t pid = Start("zelpull", {"dopis.txt"}, sim.line);
        WaitUntilThere(staging);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(AsUser(users.other, c.change));
        RunResult run = Wait(pid, "zelpull");
        FinishEmulator(sim);
        EXPECT_EQ(BoxTexts(run),
                  std::vector<std::string>{"CHYBA! Nelze uložit soubor dopis.txt [kód 32]!"});
        struct stat kept {};
        ASSERT_EQ(stat(secret.c_str(), &kept), 0);
        EXPECT_EQ(kept.st_mode & 07777, 0600u);
        EXPECT_EQ(kept.st_uid, victim.uid);
        EXPECT_EQ(kept.st_gid, victim.gid);
        EXPECT_EQ(ReadFileBytes(secret), "secret");
        EXPECT_FALSE(AsUser(users.other, [&] { return !ReadFileBytes(secret).empty(); }));
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(ReadFileBytes(target), "older");
        EXPECT_TRUE(ReadFileBytes(shared / "dopis.txt.zelpart") == data);  // not lost
        EXPECT_EQ(ModeOf(shared / "dopis.txt.zelpart"), 0664u);  // the target's, as staged
        c.check();
    }
}

// The target's folder moved away during the transfer, a new empty one put under its name: the
// staging file went with the old folder, where no name of the run leads to it any more. The
// run does not claim success: it says so, and writes the data it holds anew beside the target
// in the folder as named now.
TEST_F(ReceiverFlow, SwappedFolderLeavesTheStagingFileAsTold) {
    SKIP_UNDER_WINE("folders renamed by the Linux host");
    const std::string data = PatternBytes(20000, 9);
    WriteFileBytes(dir / "device" / "data", data);
    fs::create_directories(dir / "slozka");
    Emulator sim = StartEmulator({"--pace", "--no-name", "send", "device/data"});
    pid_t pid = Start("zelpull", {"slozka/dopis.txt"}, sim.line);
    WaitUntilThere(dir / "slozka" / ".dopis.txt.zelpart");
    fs::rename(dir / "slozka", dir / "stara");
    fs::create_directories(dir / "slozka");
    RunResult run = Wait(pid, "zelpull");
    FinishEmulator(sim);
    EXPECT_EQ(BoxTexts(run),
              std::vector<std::string>{"CHYBA! Nelze uložit soubor slozka/dopis.txt [kód 32]!"});
    EXPECT_EQ(LeftFiles(dir / "slozka"), std::vector<std::string>{"dopis.txt.zelpart"});
    EXPECT_TRUE(ReadFileBytes(dir / "slozka" / "dopis.txt.zelpart") == data);
}

// A target replaced by a new file keeps its extended attributes (and so its ACL), which the
// staging file takes from it before any data.
TEST_F(ReceiverFlow, ReplacedTargetKeepsItsExtendedAttributes) {
    SKIP_UNDER_WINE("extended attributes of the Linux layer");
    fs::path target = dir / "znacky.txt";
    WriteFileBytes(target, "older");
    const std::string value = "zel";
    if (setxattr(target.c_str(), "user.zel", value.data(), value.size(), 0) != 0) {
        GTEST_SKIP() << "the test folder's file system keeps no user attributes";
    }
    const std::string data = PatternBytes(500, 7);
    RunResult run = Receive(data, {"--no-name"}, {"znacky.txt"});
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
    EXPECT_EQ(ReadFileBytes(target), data);
    char kept[16] = {};
    EXPECT_EQ(getxattr(target.c_str(), "user.zel", kept, sizeof kept), 3);
    EXPECT_EQ(std::string(kept), value);
}

// A link given as the target: the file it names (made, where there is none yet) takes the
// data, the link stays; but not through another user's link in a folder anyone may write
// (1777, as /tmp), whatever it points at, which the kernel's protection of links would refuse
// (were it on: it is off on some systems). The victim runs the program; the other user makes
// the link. Without the users, the cases of the user's own links run as the tests' user.
TEST_F(ReceiverFlow, LinkIsFollowedOnlyWhereItsFolderAllowsIt) {
    SKIP_UNDER_WINE("links of the Linux host");
    struct Case {
        const char* what;
        const char* folder;
        bool shared;    // the folder anyone may write, that keeps others' files (1777)
        bool byOther;   // the link is the other user's, else the victim's own
        bool existing;  // the victim's file the link names is there
        bool followed;
    };
    const LocalUsers users = TestUsers();
    const bool twoUsers = users.missing.empty();
    const Case cases[] = {
        {"a link of the user's own", "vlastni", false, false, false, true},
        {"the user's own link in a shared folder", "sdilena-vlastni", true, false, false, true},
        {"another user's link in a shared folder", "sdilena-cizi", true, true, false, false},
        {"the user's own link to a file in a shared folder", "sdilena-vlastni-soubor", true, false,
         true, true},
        {"another user's link to the user's file in a shared folder", "sdilena-cizi-soubor", true,
         true, true, false},
    };
    if (twoUsers) {
        RunAs(users.victim.uid);
    }
    // Where the users are, the victim's folders and files are the victim's; else the tests'.
    auto victims = [&](const fs::path& path) {
        if (twoUsers) {
            ASSERT_EQ(lchown(path.c_str(), users.victim.uid, users.victim.gid), 0);
        }
    };
    const std::string data = PatternBytes(700, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byOther && !twoUsers) {
            continue;  // skipped with the reason below
        }
        fs::path folder = dir / c.folder;
        fs::create_directories(folder);
        if (c.shared) {
            fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
        } else {
            victims(folder);
        }
        if (c.existing) {
            WriteFileBytes(folder / "novy.txt", "important");
            victims(folder / "novy.txt");
        }
        fs::path link = folder / "dopis.txt";
        if (c.byOther) {
            EXPECT_TRUE(AsUser(users.other, [&] {
                fs::create_symlink("novy.txt", link);
                return true;
            }));
        } else {
            fs::create_symlink("novy.txt", link);
            victims(link);
        }
        RunResult run = Receive(data, {"--no-name"}, {std::string(c.folder) + "/dopis.txt"});
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(BoxTexts(run), std::vector<std::string>{kReceived});
            EXPECT_EQ(ReadFileBytes(folder / "novy.txt"), data);
            EXPECT_EQ(LeftFiles(folder), (std::vector<std::string>{"dopis.txt", "novy.txt"}));
        } else {
            ASSERT_EQ(BoxTexts(run).size(), 1u);
            EXPECT_EQ(BoxTexts(run)[0].rfind("Runtime error 5 at 0x", 0), 0u) << BoxTexts(run)[0];
            if (c.existing) {
                EXPECT_EQ(ReadFileBytes(folder / "novy.txt"), "important");
                EXPECT_EQ(LeftFiles(folder), (std::vector<std::string>{"dopis.txt", "novy.txt"}));
            } else {
                EXPECT_FALSE(fs::exists(folder / "novy.txt"));
                EXPECT_EQ(LeftFiles(folder), std::vector<std::string>{"dopis.txt"});
            }
        }
    }
    SKIP_WITHOUT_LOCAL_USERS(users);
}

// The temporary file is made when the reception starts: a port that cannot be opened is
// reported as such even where the temporary folder takes no file.
TEST_F(ReceiverFlow, TemporaryFileIsMadeOnlyOnceThePortIsOpen) {
    SKIP_UNDER_WINE("the temporary folder of the Linux layer");
    bool root = geteuid() == 0;
    uid_t runAs = root ? kNobody : geteuid();
    fs::path closed = dir / "zavrena" / ("zel-" + std::to_string(runAs));
    fs::create_directories(closed);
    if (root) {
        ASSERT_EQ(chown(closed.c_str(), kNobody, kNobody), 0);
        fs::permissions(dir, fs::perms::all);  // the run's transcript and answers
        fs::permissions(dir / "zavrena", fs::perms::all);
        user = kNobody;
    }
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    environment["TMPDIR"] = (dir / "zavrena").string();
    RunResult run = Run("zelpull", {}, (dir / "zadny-port").string());
    user = 0;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(BoxTexts(run), std::vector<std::string>{"CHYBA! Nelze otevřít sériový port COM1!"});
    EXPECT_TRUE(fs::is_empty(closed));
}

}  // namespace
