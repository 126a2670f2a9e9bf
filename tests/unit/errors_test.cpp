// Windows error numbers as the layer gives them, and as the programs show them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "errors.h"
#include "io_result_code.h"
#include "own_calls.h"
#include "win32.h"

namespace fs = std::filesystem;

namespace {

// Several errno values map to one number: EACCES, EPERM and EISDIR all give 5, and EBUSY and
// EWOULDBLOCK both give 32.
TEST(Errors, ErrnoBecomesWindowsNumber) {
    const std::pair<int, DWORD> cases[] = {
        {EACCES, 5}, {EPERM, 5},          {EISDIR, 5}, {EEXIST, 80},      {ENOSPC, 112},
        {EROFS, 19}, {ENAMETOOLONG, 206}, {EBUSY, 32}, {EWOULDBLOCK, 32}, {EIO, 31},
    };
    for (auto [err, expected] : cases) {
        EXPECT_EQ(WindowsErrorFromErrno(err, nullptr), expected) << err;
    }
    // For ENOENT the layer looks at the path: the missing file's folder exists in /tmp, giving 2,
    // while a missing folder gives 3.
    EXPECT_EQ(WindowsErrorFromErrno(ENOENT, "/tmp/no-such-file-here"), 2u);
    EXPECT_EQ(WindowsErrorFromErrno(ENOENT, "/no-such-folder-here/file"), 3u);
}

// 19 and 31 move up by 131 (to 150 and 162), and 32 shows as 5; their neighbours 18 and 33 and the
// other numbers pass unchanged.
TEST(Errors, IoResultCodeShiftsDeviceErrors) {
    const std::pair<DWORD, int32_t> cases[] = {
        {0, 0},    {2, 2},    {3, 3},  {5, 5},   {18, 18},
        {19, 150}, {31, 162}, {32, 5}, {33, 33}, {206, 206},
    };
    for (auto [windows, shown] : cases) {
        EXPECT_EQ(IoResultCode(windows), shown) << windows;
    }
}

// Each process works in its own temporary folder, cleared before and after every test.
class FileCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zelfiles-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileCalls, FailedCallsSetTheirNumbers) {
    std::string missing = (dir / "missing.txt").string();
    EXPECT_EQ(CreateFileA(missing.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 2u);

    // The folder "no" does not exist, so the create fails with 3 rather than the 2 of a missing
    // file.
    std::string deep = (dir / "no" / "x.txt").string();
    EXPECT_EQ(CreateFileA(deep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 3u);

    std::string sub = (dir / "sub").string();
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    // A folder that already exists gives 183 from CreateDirectoryA, not the 80 that EEXIST maps to
    // in general.
    EXPECT_EQ(GetLastError(), 183u);

    EXPECT_EQ(CreateFileA(sub.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 5u);

    // 300 bytes in one name exceed the 255-byte limit common to Linux file systems, so the call
    // fails with ENAMETOOLONG, given as 206.
    std::string tooLong = dir.string() + "/" + std::string(300, 'a');
    EXPECT_EQ(CreateFileA(tooLong.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 206u);
}

// A handle opened with share mode 0 refuses a later open with 32, and the refused CREATE_ALWAYS
// does not truncate: "keep me" keeps its 7 bytes.
TEST_F(FileCalls, AFileHeldWithoutSharingIsRefusedAndKept) {
    std::string path = (dir / "held.txt").string();
    std::ofstream(path) << "keep me";
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 32u);
    CloseHandle(held);
    EXPECT_EQ(fs::file_size(path), 7u);
}

TEST_F(FileCalls, CopyKeepsAnExistingTargetWhenAskedTo) {
    std::string from = (dir / "from.txt").string();
    std::string to = (dir / "to.txt").string();
    std::ofstream(from) << "new";
    std::ofstream(to) << "old";
    // With failIfExists TRUE an existing target gives 80 and keeps "old". With FALSE it is
    // replaced, and the folder still holds just the two files, so no extra file is left behind.
    EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), 80u);
    std::ifstream kept(to);
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
    std::ifstream replaced(to);
    replaced >> content;
    EXPECT_EQ(content, "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    std::string intoMissing = (dir / "no" / "to.txt").string();
    EXPECT_FALSE(CopyFileA(from.c_str(), intoMissing.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), 3u);
}

// The temporary folder is the user's alone. A name that someone else took first (a folder
// others may write, a file) is not used: the run takes a fresh private folder beside it, the
// same one for the whole run.
TEST_F(FileCalls, TempPathIsPrivateToTheUser) {
    // TMPDIR points into the test folder, so the private folder is made there; it is unset at the
    // end.
    setenv("TMPDIR", dir.c_str(), 1);
    auto tempPath = [] {
        char buffer[256];
        DWORD length = GetTempPathA(sizeof buffer, buffer);
        // A length that is not below the buffer's size means the path did not fit, and it is taken
        // as empty.
        return std::string(buffer, length < sizeof buffer ? length : 0);
    };
    std::string usual = dir.string() + "/zel-" + std::to_string(getuid()) + "/";
    ASSERT_EQ(tempPath(), usual);
    struct stat info;
    ASSERT_EQ(stat(usual.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a folder others may write", [&] { chmod(usual.c_str(), 0777); }},
        {"a file under its name",
         [&] {
             fs::remove_all(usual);
             std::ofstream(dir / ("zel-" + std::to_string(getuid()))) << "planted";
         }},
    };
    std::string fresh;
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        plant();
        std::string path = tempPath();
        // The fresh folder is the usual name without its final "/" followed by "-", beside the
        // usual one.
        EXPECT_EQ(path.rfind(usual.substr(0, usual.size() - 1) + "-", 0), 0u) << path;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Once chosen, the fresh folder is kept: the second case plants a file but gets the same
        // path the first case got.
        EXPECT_EQ(tempPath(), path);  // the same for the rest of the run
        EXPECT_TRUE(fresh.empty() || path == fresh);
        fresh = path;
    }
    unsetenv("TMPDIR");
}

// The state folder, where a run leaves records for the next, is made private in the user's
// own place; a folder there that someone else could write into is not used.
TEST_F(FileCalls, StateFolderIsTheUsersAlone) {
    // HOME is saved and pointed into the test folder, and restored at the end. The cases share
    // state: the fourth reuses the folder the first made, and the fifth moves it away.
    const char* home = std::getenv("HOME");
    std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", (dir / "home").c_str(), 1);
    struct Case {
        const char* what;
        std::string stateHome;  // XDG_STATE_HOME; empty: unset
        fs::path expected;      // empty: refused
        std::function<void()> prepare;
    };
    fs::path own = dir / "state";
    const Case cases[] = {
        {"from XDG_STATE_HOME", own.string() + "/", own / "zel", [] {}},
        {"under the home without it", "", dir / "home" / ".local" / "state" / "zel", [] {}},
        {"a relative XDG_STATE_HOME is not used", "relative",
         dir / "home" / ".local" / "state" / "zel", [] {}},
        {"the user's own folder open to others is closed", own.string(), own / "zel",
         [&] { chmod((own / "zel").c_str(), 0755); }},
        {"a link in its place", own.string(), "",
         [&] {
             fs::rename(own / "zel", own / "elsewhere");
             fs::create_directory_symlink("elsewhere", own / "zel");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stateHome.empty()) {
            unsetenv("XDG_STATE_HOME");
        } else {
            setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
        }
        c.prepare();
        std::string folder = UserStateFolder();
        if (c.expected.empty()) {
            EXPECT_EQ(folder, "");
            continue;
        }
        EXPECT_EQ(folder, c.expected.string() + "/");
        struct stat info {};
        // lstat, not stat, so a link in the folder's place would not pass as a folder.
        ASSERT_EQ(lstat(c.expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Only root can hand the folder to another uid; a folder owned by someone else is refused.
    if (geteuid() == 0) {
        SCOPED_TRACE("another user's folder");
        // fs::remove takes away the symlink left by the last case before a real folder is made
        // there.
        fs::remove(own / "zel");
        fs::create_directories(own / "zel");
        chmod((own / "zel").c_str(), 0700);
        ASSERT_EQ(chown((own / "zel").c_str(), 65534, 65534), 0);
        setenv("XDG_STATE_HOME", own.c_str(), 1);
        EXPECT_EQ(UserStateFolder(), "");
    }
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

// A copy onto its own source, by whatever spelling or link, would leave the caller deleting
// the only copy: refused with a sharing violation, as Windows refuses it.
TEST_F(FileCalls, CopyOntoItsOwnSourceIsRefused) {
    // The same file under four spellings: its own path, a path through sub/.., a symlink and a
    // hard link. Every copy onto it is refused with 32 whatever failIfExists says, and the content
    // survives.
    std::string from = (dir / "from.txt").string();
    std::ofstream(from) << "only copy";
    fs::create_directory(dir / "sub");
    fs::create_symlink("from.txt", dir / "link.txt");
    fs::create_hard_link(from, dir / "hard.txt");
    const std::string spellings[] = {from, (dir / "sub" / ".." / "from.txt").string(),
                                     (dir / "link.txt").string(), (dir / "hard.txt").string()};
    for (const std::string& to : spellings) {
        for (BOOL failIfExists : {FALSE, TRUE}) {
            // Clearing the error first makes sure the 32 comes from this call.
            SetLastError(0);
            EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), failIfExists)) << to;
            EXPECT_EQ(GetLastError(), 32u) << to;
        }
        std::ifstream kept(from);
        std::string content;
        std::getline(kept, content);
        EXPECT_EQ(content, "only copy");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
}

// A copy over an existing target leaves it the file it was: a link keeps pointing at the file
// that takes the copy, a device stays a device.
TEST_F(FileCalls, CopyOverAnExistingTargetKeepsWhatItIs) {
    std::string from = (dir / "from.txt").string();
    std::ofstream(from) << "new";
    std::ofstream(dir / "real.txt") << "old";
    fs::create_symlink("real.txt", dir / "link.txt");
    // Copying onto the symlink writes "new" into real.txt (3 bytes), and link.txt is still a
    // symlink afterwards.
    EXPECT_TRUE(CopyFileA(from.c_str(), (dir / "link.txt").c_str(), FALSE));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(fs::file_size(dir / "real.txt"), 3u);

    // Root's own node, so that nothing of the system's is at stake; /dev/null otherwise.
    fs::path device = "/dev/null";
    // Only root may make a device node; other users copy onto /dev/null itself.
    if (geteuid() == 0) {
        device = dir / "null";
        ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    EXPECT_TRUE(CopyFileA(from.c_str(), device.c_str(), FALSE));
    EXPECT_TRUE(fs::is_character_file(device));
}

// The replaced file stays what it was: what a link points to takes the content, rights and
// other names stay; a missing one is reported as missing.
TEST_F(FileCalls, ReplaceKeepsTheFilesIdentity) {
    auto content = [](const fs::path& path) {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        return text;
    };
    // Writes a fresh new.tmp for every replacement, since each successful ReplaceFileA uses it up.
    auto replacement = [&] {
        std::ofstream(dir / "new.tmp") << "new";
        return (dir / "new.tmp").string();
    };
    std::ofstream(dir / "real.txt") << "old";
    fs::create_symlink("real.txt", dir / "link.txt");
    EXPECT_TRUE(ReplaceFileA((dir / "link.txt").c_str(), replacement().c_str(), nullptr, 0, nullptr,
                             nullptr));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(content(dir / "real.txt"), "new");

    std::ofstream(dir / "private.txt") << "old";
    fs::permissions(dir / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReplaceFileA((dir / "private.txt").c_str(), replacement().c_str(), nullptr, 0,
                             nullptr, nullptr));
    EXPECT_EQ(fs::status(dir / "private.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(content(dir / "private.txt"), "new");

    // b.txt is a second name for a.txt. It reads "new" at 3 bytes, so the original file takes the
    // new content in place instead of a.txt being swapped for another file.
    std::ofstream(dir / "a.txt") << "old and longer";
    fs::create_hard_link(dir / "a.txt", dir / "b.txt");
    EXPECT_TRUE(
        ReplaceFileA((dir / "a.txt").c_str(), replacement().c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(content(dir / "b.txt"), "new");
    EXPECT_EQ(fs::file_size(dir / "b.txt"), 3u);
    EXPECT_FALSE(fs::exists(dir / "new.tmp"));

    // A missing target fails with 2 and leaves the replacement file where it was.
    EXPECT_FALSE(ReplaceFileA((dir / "none.txt").c_str(), replacement().c_str(), nullptr, 0,
                              nullptr, nullptr));
    EXPECT_EQ(GetLastError(), 2u);
    EXPECT_TRUE(fs::exists(dir / "new.tmp"));
}

// What no file is (a FIFO, a device) is refused to a reader at once; a link is never
// written through when asked so; a new file may be private and must be new.
TEST_F(FileCalls, OpeningAsksWhatKindOfFileItIs) {
    std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A FIFO and /dev/zero are refused for reading with 5, while /dev/null can still be opened for
    // writing and reports FILE_TYPE_CHAR.
    for (const char* path : {fifo.c_str(), "/dev/zero"}) {
        EXPECT_EQ(
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
            << path;
        EXPECT_EQ(GetLastError(), 5u) << path;
    }
    HANDLE device = CreateFileA("/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(device), FILE_TYPE_CHAR);
    CloseHandle(device);

    std::ofstream(dir / "victim.txt") << "not yours";
    fs::create_symlink("victim.txt", dir / "link.zel");
    // With FILE_FLAG_OPEN_REPARSE_POINT the symlink is not followed: the create fails with 5, and
    // victim.txt keeps its 9 bytes.
    EXPECT_EQ(CreateFileA((dir / "link.zel").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(fs::file_size(dir / "victim.txt"), 9u);

    std::string fresh = (dir / "fresh.tmp").string();
    // A CREATE_NEW file with FILE_ATTRIBUTE_TEMPORARY comes out as a disk file with mode 0600, and
    // a second CREATE_NEW on it fails with 80.
    HANDLE file = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(file), FILE_TYPE_DISK);
    CloseHandle(file);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 80u);
}

}  // namespace
