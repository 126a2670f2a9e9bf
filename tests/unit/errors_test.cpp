// Windows error numbers as the layer gives them, and as the programs show them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "errors.h"
#include "frame.h"
#include "win32.h"

namespace fs = std::filesystem;

namespace {

TEST(Errors, ErrnoBecomesWindowsNumber) {
    const std::pair<int, DWORD> cases[] = {
        {EACCES, 5}, {EPERM, 5},          {EISDIR, 5}, {EEXIST, 80},      {ENOSPC, 112},
        {EROFS, 19}, {ENAMETOOLONG, 206}, {EBUSY, 32}, {EWOULDBLOCK, 32}, {EIO, 31},
    };
    for (auto [err, expected] : cases) {
        EXPECT_EQ(WindowsErrorFromErrno(err, nullptr), expected) << err;
    }
    EXPECT_EQ(WindowsErrorFromErrno(ENOENT, "/tmp/no-such-file-here"), 2u);
    EXPECT_EQ(WindowsErrorFromErrno(ENOENT, "/no-such-folder-here/file"), 3u);
}

TEST(Errors, IoResultCodeShiftsDeviceErrors) {
    const std::pair<DWORD, int32_t> cases[] = {
        {0, 0},    {2, 2},    {3, 3},  {5, 5},   {18, 18},
        {19, 150}, {31, 162}, {32, 5}, {33, 33}, {206, 206},
    };
    for (auto [windows, shown] : cases) {
        EXPECT_EQ(IoResultCode(windows), shown) << windows;
    }
}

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

    std::string deep = (dir / "no" / "x.txt").string();
    EXPECT_EQ(CreateFileA(deep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 3u);

    std::string sub = (dir / "sub").string();
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), 183u);

    EXPECT_EQ(CreateFileA(sub.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 5u);

    std::string tooLong = dir.string() + "/" + std::string(300, 'a');
    EXPECT_EQ(CreateFileA(tooLong.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 206u);
}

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

TEST_F(FileCalls, TempPathIsPrivateToTheUser) {
    setenv("TMPDIR", dir.c_str(), 1);
    char buffer[256];
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    std::string path(buffer, length);
    EXPECT_EQ(path, dir.string() + "/zel-" + std::to_string(getuid()) + "/");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    chmod(path.c_str(), 0777);
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 0u);
    fs::remove_all(path);
    std::ofstream(dir / ("zel-" + std::to_string(getuid()))) << "planted";
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 0u);
    unsetenv("TMPDIR");
}

}  // namespace
